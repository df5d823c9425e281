<scenes>
	<!-- A stand-in until the screen is built. The in-game options: the system cursor, restart, the map, back to the main menu, close. -->
	<resource name="in_game_options" type="scene_resource">
		<geometry name="window_options" model="panel_options" local="1 0 0 0 1 0 0 0 1 512 384 110" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<text name="title" model="text_box_480x48" font_id="1" text_id="igo_title" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 200 -1" />
			<checkbox name="systemcursor" model="chk_32" local="1 0 0 0 1 0 0 0 1 -150 130 -1" />
			<text name="systemcursor_label" model="text_box_480x48" font_id="0" text_id="igo_syscursor" alignment="lc" local="1 0 0 0 1 0 0 0 1 110 130 -1" />
			<menu_item name="restart" model="btn_240x48" font_id="0" text_id="igo_restart" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -20 -1" />
			<menu_item name="map" model="btn_240x48" font_id="0" text_id="igo_map" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -80 -1" />
			<menu_item name="main_menu" model="btn_240x48" font_id="0" text_id="igo_main_menu" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -140 -1" />
			<menu_item name="close" model="btn_240x48" font_id="0" text_id="close" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -200 -1" />
		</geometry>
	</resource>
</scenes>
