<scenes>
	<!-- A stand-in until the screen is built. The research lab: a title and the way back to the map. -->
	<resource name="research_lab" type="scene_resource">
		<geometry name="back" model="panel_options" local="1.6 0 0 0 1.2 0 0 0 1 512 384 140" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
		</geometry>
		<text name="title" model="text_box_480x48" font_id="1" text_id="lab_title" alignment="cc" local="1 0 0 0 1 0 0 0 1 512 600 130" />
		<menu_item name="close" model="btn_240x48" font_id="0" text_id="close" alignment="cc" local="1 0 0 0 1 0 0 0 1 512 160 130" />
	</resource>
</scenes>
