<scenes>
	<!-- A stand-in until the screen is built. The level results: a title and OK. -->
	<resource name="level_done" type="scene_resource">
		<geometry name="back" model="panel_options" local="1 0 0 0 1 0 0 0 1 512 384 110" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<text name="title" model="text_box_480x48" font_id="1" text_id="results_title" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 200 -1" />
			<menu_item name="ok" model="btn_240x48" font_id="0" text_id="ok" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -180 -1" />
		</geometry>
	</resource>
</scenes>
