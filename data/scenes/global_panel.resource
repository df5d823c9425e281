<scenes>
	<!-- A stand-in until the screen is built. The world map's top panel: back to the main menu, the wealth, the research button among the bonus icons. -->
	<resource name="global_panel" type="scene_resource">
		<geometry name="bar" model="panel_options" local="2.133 0 0 0 0.154 0 0 0 1 512 728 150" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
		</geometry>
		<menu_item name="menu" model="btn_240x48" font_id="0" text_id="menu" alignment="cc" local="1 0 0 0 1 0 0 0 1 90 728 140" />
		<text name="money" model="btn_240x48" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 512 728 140" />
		<object name="line">
			<object name="bonus">
				<menu_item name="research" model="btn_240x48" font_id="0" text_id="panel_research" alignment="cc" local="1 0 0 0 1 0 0 0 1 934 728 140" />
			</object>
		</object>
	</resource>
</scenes>
