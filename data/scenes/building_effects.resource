<scenes>
	<!-- Under every building's "pb/sfx": the sale's "+value", which rises and fades while "sale_sfx" plays, and the sparkle whose playing name is "sale_sfx". -->
	<resource name="sale_sfx" type="scene_resource">
		<object name="income">
			<text name="money" model="text_box_80x24" font_id="39" alignment="cc" color="1 1 0.95 0.55" motion="sale_float">
				<add_motion name="sale_sfx" first="0" last="1" length="1.5" loop="0" />
			</text>
		</object>
		<emitter name="spark" emitter="sparkle" />
	</resource>
</scenes>
