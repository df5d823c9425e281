<scenes>
	<!-- The in-game options: restart, back to the map, to the main menu, the options window and close, on a panel of two layers. -->
	<resource name="in_game_options" type="scene_resource">
		<!-- Its lower edge at the in-level panel's top, and over the main menu's title and welcome line: no text behind is cut by its edge. -->
		<geometry name="window_options" model="panel_options" local="1 0 0 0 1 0 0 0 1 512 488 110" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<geometry name="backing" model="panel_options" local="1 0 0 0 1 0 0 0 1 0 0 1" />
			<text name="title" model="text_box_480x48" font_id="1" alignment="cc" text_id="igo_title" local="1 0 0 0 1 0 0 0 1 0 200 -1" />
			<button name="restart" model="btn_240x48" local="1 0 0 0 1 0 0 0 1 0 110 -1">
				<text name="label" model="btn_240x48" font_id="0" alignment="cc" text_id="igo_restart" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			</button>
			<button name="map" model="btn_240x48" local="1 0 0 0 1 0 0 0 1 0 45 -1">
				<text name="label" model="btn_240x48" font_id="0" alignment="cc" text_id="igo_map" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			</button>
			<button name="to_main_menu" model="btn_240x48" local="1 0 0 0 1 0 0 0 1 0 -20 -1">
				<text name="label" model="btn_240x48" font_id="0" alignment="cc" text_id="igo_main_menu" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			</button>
			<button name="options" model="btn_240x48" local="1 0 0 0 1 0 0 0 1 0 -85 -1">
				<text name="label" model="btn_240x48" font_id="0" alignment="cc" text_id="options" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			</button>
			<button name="close" model="btn_240x48" local="1 0 0 0 1 0 0 0 1 0 -150 -1">
				<text name="label" model="btn_240x48" font_id="0" alignment="cc" text_id="close" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			</button>
		</geometry>
		<!-- Behind the panel, the screen dimmed: nothing behind reads as part of the window. -->
		<geometry name="dim" model="quad" color="0.5 0 0 0" local="1024 0 0 0 768 0 0 0 1 512 384 112" />
	</resource>
</scenes>
