<scenes>
	<!-- A stand-in until the screen is built. The in-level panel: a bar along the bottom with the options button. -->
	<resource name="interface" type="scene_resource">
		<geometry name="bar" model="panel_options" local="2.133 0 0 0 0.154 0 0 0 1 512 40 150" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
		</geometry>
		<menu_item name="options" model="btn_240x48" font_id="0" text_id="options" alignment="cc" local="1 0 0 0 1 0 0 0 1 934 40 140" />
	</resource>
</scenes>
