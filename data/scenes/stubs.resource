<scenes>
	<!-- Stand-ins for the game screens until they are built: each shows its panel, a title and the buttons the game object binds. -->
	<!-- The world map: one location, the route to buy and the house bonuses. -->
	<resource name="map" type="scene_resource">
		<geometry name="back" model="panel_options" local="2.133 0 0 0 1.477 0 0 0 1 512 384 190" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
		</geometry>
		<text name="title" model="text_box_480x48" font_id="1" text_id="map_title" alignment="cc" local="1 0 0 0 1 0 0 0 1 512 600 180" />
		<object name="levels">
			<menu_item name="location1" model="btn_240x48" font_id="0" text_id="map_location1" alignment="cc" local="1 0 0 0 1 0 0 0 1 512 420 180" />
		</object>
		<menu_item name="buy_route" model="btn_240x48" font_id="0" text_id="map_buy_route" alignment="cc" local="1 0 0 0 1 0 0 0 1 512 340 180" />
		<object name="zoom_parent">
			<object name="zoom_parent_scale">
				<object name="bonus">
					<menu_item name="buy_house" model="btn_240x48" font_id="0" text_id="map_buy_house" alignment="cc" local="1 0 0 0 1 0 0 0 1 380 200 180" />
					<menu_item name="try_house" model="btn_240x48" font_id="0" text_id="map_try_house" alignment="cc" local="1 0 0 0 1 0 0 0 1 644 200 180" />
				</object>
			</object>
		</object>
	</resource>
	<!-- The world map's top panel: back to the main menu, the wealth, the research button among the bonus icons. -->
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
	<!-- The in-level panel: a bar along the bottom with the options button. -->
	<resource name="interface" type="scene_resource">
		<geometry name="bar" model="panel_options" local="2.133 0 0 0 0.154 0 0 0 1 512 40 150" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
		</geometry>
		<menu_item name="options" model="btn_240x48" font_id="0" text_id="options" alignment="cc" local="1 0 0 0 1 0 0 0 1 934 40 140" />
	</resource>
	<!-- The in-game options: the system cursor, back to the main menu, close. -->
	<resource name="in_game_options" type="scene_resource">
		<geometry name="window_options" model="panel_options" local="1 0 0 0 1 0 0 0 1 512 384 110" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<text name="title" model="text_box_480x48" font_id="1" text_id="igo_title" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 200 -1" />
			<checkbox name="systemcursor" model="chk_32" local="1 0 0 0 1 0 0 0 1 -150 60 -1" />
			<text name="systemcursor_label" model="text_box_480x48" font_id="0" text_id="igo_syscursor" alignment="lc" local="1 0 0 0 1 0 0 0 1 110 60 -1" />
			<menu_item name="main_menu" model="btn_240x48" font_id="0" text_id="igo_main_menu" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -60 -1" />
			<menu_item name="close" model="btn_240x48" font_id="0" text_id="close" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -180 -1" />
		</geometry>
	</resource>
	<!-- The research lab: a title and the way back to the map. -->
	<resource name="research_lab" type="scene_resource">
		<geometry name="back" model="panel_options" local="1.6 0 0 0 1.2 0 0 0 1 512 384 140" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
		</geometry>
		<text name="title" model="text_box_480x48" font_id="1" text_id="lab_title" alignment="cc" local="1 0 0 0 1 0 0 0 1 512 600 130" />
		<menu_item name="close" model="btn_240x48" font_id="0" text_id="close" alignment="cc" local="1 0 0 0 1 0 0 0 1 512 160 130" />
	</resource>
	<!-- The level results: a title and OK. -->
	<resource name="level_done" type="scene_resource">
		<geometry name="back" model="panel_options" local="1 0 0 0 1 0 0 0 1 512 384 110" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<text name="title" model="text_box_480x48" font_id="1" text_id="results_title" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 200 -1" />
			<menu_item name="ok" model="btn_240x48" font_id="0" text_id="ok" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -180 -1" />
		</geometry>
	</resource>
</scenes>
