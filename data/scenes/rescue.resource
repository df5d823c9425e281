<scenes>
	<!-- The objects of every level's rescue sequence, hidden until a tourist drowns: the swimmer (its first top-level object, with "tourist/click_area" to click and the lifted pose "rescue" right under the helicopter), the helicopter and the floating reward "income/money" beside it with the money icon. -->
	<resource name="tourist" type="scene_resource">
		<object name="swimmer" local="1 0 0 0 1 0 0 0 1 0 0 -5">
			<geometry name="tourist" model="swimmer" color="1 1 1 1" motion="swimmer_drown">
				<add_motion name="build" first="0" last="8" length="8" loop="0" />
				<add_motion name="disappear" first="8" last="9.5" length="1.5" loop="0" />
				<object name="focus" />
				<geometry name="click_area" model="swimmer" color="0.01 1 1 1" local="1.5 0 0 0 1.5 0 0 0 1 0 0 -1" />
			</geometry>
			<geometry name="rescue" model="swimmer" color="1 1 1 1" visible="0" local="1 0 0 0 1 0 0 0 1 0 -8 -2" />
		</object>
	</resource>
	<resource name="tourist_1" type="scene_resource">
		<object name="swimmer" local="1 0 0 0 1 0 0 0 1 0 0 -5">
			<geometry name="tourist" model="swimmer" color="1 1 1 1" motion="swimmer_drown">
				<add_motion name="build" first="0" last="8" length="8" loop="0" />
				<add_motion name="disappear" first="8" last="9.5" length="1.5" loop="0" />
				<object name="focus" />
				<geometry name="click_area" model="swimmer" color="0.01 1 1 1" local="1.5 0 0 0 1.5 0 0 0 1 0 0 -1" />
			</geometry>
			<geometry name="rescue" model="swimmer" color="1 1 1 1" visible="0" local="1 0 0 0 1 0 0 0 1 0 -8 -2" />
		</object>
	</resource>
	<resource name="tourist_2" type="scene_resource">
		<object name="swimmer" local="1 0 0 0 1 0 0 0 1 0 0 -5">
			<geometry name="tourist" model="swimmer" color="1 1 1 1" motion="swimmer_drown">
				<add_motion name="build" first="0" last="8" length="8" loop="0" />
				<add_motion name="disappear" first="8" last="9.5" length="1.5" loop="0" />
				<object name="focus" />
				<geometry name="click_area" model="swimmer" color="0.01 1 1 1" local="1.5 0 0 0 1.5 0 0 0 1 0 0 -1" />
			</geometry>
			<geometry name="rescue" model="swimmer" color="1 1 1 1" visible="0" local="1 0 0 0 1 0 0 0 1 0 -8 -2" />
		</object>
	</resource>
	<resource name="tourist_3" type="scene_resource">
		<object name="swimmer" local="1 0 0 0 1 0 0 0 1 0 0 -5">
			<geometry name="tourist" model="swimmer" color="1 1 1 1" motion="swimmer_drown">
				<add_motion name="build" first="0" last="8" length="8" loop="0" />
				<add_motion name="disappear" first="8" last="9.5" length="1.5" loop="0" />
				<object name="focus" />
				<geometry name="click_area" model="swimmer" color="0.01 1 1 1" local="1.5 0 0 0 1.5 0 0 0 1 0 0 -1" />
			</geometry>
			<geometry name="rescue" model="swimmer" color="1 1 1 1" visible="0" local="1 0 0 0 1 0 0 0 1 0 -8 -2" />
		</object>
	</resource>
	<resource name="helicopter" type="scene_resource">
		<geometry name="helicopter" model="helicopter" local="1 0 0 0 1 0 0 0 1 0 40 -10" motion="helicopter_rescue">
			<add_motion name="safe" first="0" last="1.5" length="1.5" loop="0" />
			<add_motion name="up" first="1.5" last="2.5" length="1" loop="0" />
		</geometry>
	</resource>
	<resource name="income_tourist" type="scene_resource">
		<object name="income" local="1 0 0 0 1 0 0 0 1 84 0 -10">
			<text name="money" model="text_box_480x48" font_id="0" alignment="cc" color="1 0.75 1 0.7" motion="rescue_reward">
				<add_motion name="income_tourist" first="0" last="2" length="2" loop="0" />
				<geometry name="icon" model="icon_money" local="1 0 0 0 1 0 0 0 1 -44 0 -0.5" />
				<!-- Dark under the words, which rise over the coast's sand. -->
				<geometry name="plate" model="popup_back_112x32" local="0.86 0 0 0 0.86 0 0 0 1 -12 0 0.5" />
			</text>
		</object>
	</resource>
</scenes>
