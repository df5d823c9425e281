<scenes>
	<!-- The objects of every level's rescue sequence, hidden until a tourist drowns: the swimmer (its first top-level object, with "tourist/click_area" to click and the lifted pose "rescue"), the helicopter and the floating reward "income/money". -->
	<resource name="tourist" type="scene_resource">
		<object name="swimmer" local="1 0 0 0 1 0 0 0 1 0 0 -5">
			<geometry name="tourist" model="swimmer">
				<object name="focus" />
				<geometry name="click_area" model="swimmer" />
			</geometry>
			<geometry name="rescue" model="swimmer" visible="0" />
		</object>
	</resource>
	<resource name="helicopter" type="scene_resource">
		<geometry name="helicopter" model="helicopter" local="1 0 0 0 1 0 0 0 1 1200 384 -10" />
	</resource>
	<resource name="income_tourist" type="scene_resource">
		<object name="income" local="1 0 0 0 1 0 0 0 1 0 0 -10">
			<text name="money" model="text_box_480x48" font_id="39" alignment="cc" />
		</object>
	</resource>
</scenes>
