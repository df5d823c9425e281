<scenes>
	<!-- The world map: the sea, island 0 with location1 and, across the water, island 1 with location2 (level buttons on a 4 x 2 sheet), the sea route between them, the cover of a locked location and the house bonuses, all under the zoom parents, and the route's buy button beside them; "zoom_0" and "zoom_1" zoom into the islands. -->
	<resource name="map" type="scene_resource">
		<geometry name="back" model="map_sea" local="1 0 0 0 1 0 0 0 1 512 384 195" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
		</geometry>
		<text name="title" model="text_box_480x48" font_id="1" text_id="map_title" alignment="cc" local="1 0 0 0 1 0 0 0 1 512 40 185" />
		<!-- Buys the sea route to island 1 with research points, in the sea below the route; its label says the price, its bubble whether the points are there. -->
		<button name="buy_route_1" model="btn_240x48" local="0.9 0 0 0 0.8 0 0 0 1 520 250 180">
			<text name="label" model="btn_240x48" font_id="0" alignment="cc" text_id="map_buy_route" local="1.1111 0 0 0 1.25 0 0 0 1 -12 0 -1">
				<geometry name="icon" model="icon_research" local="1 0 0 0 1 0 0 0 1 84 0 -1" />
			</text>
		</button>
		<object name="zoom_parent" local="1 0 0 0 1 0 0 0 1 512 360 0" motion="map_zoom">
			<add_motion name="start" first="0" last="0" length="0.05" loop="0" />
			<add_motion name="zoom_0" first="0" last="0.6" length="0.6" loop="0" />
			<add_motion name="zoom_1" first="0" last="0.6" length="0.6" loop="0" />
			<object name="zoom_parent_scale">
				<geometry name="island" model="map_island" local="0.95 0 0 0 0.95 0 0 0 1 -220 0 190" />
				<geometry name="island_1" model="map_island" local="0.8 0 0 0 0.8 0 0 0 1 210 30 190" />
				<!-- The sea route to island 1, shown once bought: over the water from shore to shore (its model starts at its left end). -->
				<geometry name="route_1" model="bld_bar_60x8" color="1 0.85 0.7 0.45" local="2.2 0 0 0 0.75 0 0 0 1 -58 20 185" />
				<level_button name="location1" model="lvl_button" local="1 0 0 0 1 0 0 0 1 -220 -10 180">
					<text name="title" model="text_box_160x28" font_id="0" text_id="map_location1" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -48 -1">
					<geometry name="plate" model="popup_back_112x32" local="1 0 0 0 0.75 0 0 0 1 0 0 0.5" />
				</text>
				</level_button>
				<level_button name="location2" model="lvl_button" hint="criteria" check1="level, location1" check2="building, hotel_button_1" local="1 0 0 0 1 0 0 0 1 210 40 180">
					<text name="title" model="text_box_160x28" font_id="0" text_id="map_location2" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -48 -1">
					<geometry name="plate" model="popup_back_112x32" local="1 0 0 0 0.75 0 0 0 1 0 0 0.5" />
				</text>
				</level_button>
				<object name="shadow">
					<geometry name="location2" model="map_cover" local="1 0 0 0 1 0 0 0 1 210 40 175" />
				</object>
				<object name="bonus">
					<button name="buy_house" model="btn_240x48" local="0.7 0 0 0 0.8 0 0 0 1 -150 -250 180">
						<text name="label" model="btn_240x48" font_id="0" alignment="cc" text_id="map_buy_house" local="1.4286 0 0 0 1.25 0 0 0 1 0 0 -1" />
					</button>
					<button name="try_house" model="btn_240x48" local="0.7 0 0 0 0.8 0 0 0 1 150 -250 180">
						<text name="label" model="btn_240x48" font_id="0" alignment="cc" text_id="map_try_house" local="1.4286 0 0 0 1.25 0 0 0 1 0 0 -1" />
					</button>
				</object>
			</object>
		</object>
	</resource>
	<!-- Under a route's buy button: the research points the route costs, with a warning while the player has fewer; "bbox" gives the popup its size. -->
	<resource name="route_bubble" type="scene_resource">
		<object name="window" local="1 0 0 0 1 0 0 0 1 0 0 0">
			<geometry name="frame" model="text_box_160x32" local="1 0 0 0 1 0 0 0 1 0 0 1" />
			<geometry name="icon" model="icon_research" local="1 0 0 0 1 0 0 0 1 -56 0 0" />
			<text name="money" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 -24 0 0" />
			<geometry name="no_money" model="icon_alert" local="1 0 0 0 1 0 0 0 1 40 0 0" />
			<geometry name="bbox" model="text_box_160x32" local="1 0 0 0 1 0 0 0 1 0 0 0" />
		</object>
	</resource>
	<!-- A location's best result (child "cups" of each location): one cup shown at a time. -->
	<resource name="cup" type="scene_resource">
		<geometry name="passed" model="cup_passed" local="1 0 0 0 1 0 0 0 1 44 30 -3" />
		<geometry name="bronze" model="cup_bronze" local="1 0 0 0 1 0 0 0 1 44 30 -3" />
		<geometry name="silver" model="cup_silver" local="1 0 0 0 1 0 0 0 1 44 30 -3" />
		<geometry name="gold" model="cup_gold" local="1 0 0 0 1 0 0 0 1 44 30 -3" />
	</resource>
	<!-- The glow and the spray of a location that can be played and has no result yet (child "sfx"). The spray is drawn in depth order with the map (sort 0, not after every other draw as particles are), just in front of the location's button, so a window in front of the map hides it. -->
	<resource name="level_sfx" type="scene_resource">
		<geometry name="glow" model="location_glow" local="1 0 0 0 1 0 0 0 1 0 0 3" motion="location_pulse">
			<add_motion name="level_sfx" first="0" last="1.6" length="1.6" loop="1" />
		</geometry>
		<object name="spray_at" local="1 0 0 0 1 0 0 0 1 0 20 -3">
			<psystem name="spray" particles="spray" mode="parent" sort="0" />
		</object>
	</resource>
	<!-- The criteria popup of a location, laid out above it: one row per "checkN" with its tick; a "level" row names the location to finish first, ticked once it has a result. A location that asks for nothing has no popup. -->
	<resource name="criteria" type="scene_resource">
		<object name="root">
			<geometry name="back" model="criteria_panel" local="1 0 0 0 0.8 0 0 0 1 0 140 -20" />
			<text name="title" model="text_box_160x28" font_id="0" text_id="criteria_title" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 192 -21" />
			<object name="slot_1" local="1 0 0 0 1 0 0 0 1 0 150 -21">
				<geometry name="complete_back" model="criteria_back" local="1 0 0 0 1 0 0 0 1 0 0 0" />
				<geometry name="check" model="tick" local="1 0 0 0 1 0 0 0 1 -95 0 -1" />
				<object name="criteria">
					<object name="money">
						<text name="label" model="text_box_100x28" font_id="0" text_id="criteria_money" alignment="lc" local="1 0 0 0 1 0 0 0 1 -25 0 -1" />
						<text name="text" model="text_box_100x28" font_id="0" alignment="rc" local="0.6 0 0 0 1 0 0 0 1 70 0 -1" />
						<geometry name="icon" model="icon_money" local="1 0 0 0 1 0 0 0 1 114 0 -1" />
					</object>
					<object name="people">
						<text name="label" model="text_box_100x28" font_id="0" text_id="criteria_people" alignment="lc" local="1 0 0 0 1 0 0 0 1 -25 0 -1" />
						<text name="text" model="text_box_100x28" font_id="0" alignment="rc" local="0.6 0 0 0 1 0 0 0 1 70 0 -1" />
						<geometry name="icon" model="icon_guests" local="1 0 0 0 1 0 0 0 1 114 0 -1" />
					</object>
					<object name="income">
						<text name="label" model="text_box_100x28" font_id="0" text_id="criteria_income" alignment="lc" local="1 0 0 0 1 0 0 0 1 -25 0 -1" />
						<text name="text" model="text_box_100x28" font_id="0" alignment="rc" local="0.6 0 0 0 1 0 0 0 1 70 0 -1" />
						<geometry name="icon" model="icon_income" local="1 0 0 0 1 0 0 0 1 114 0 -1" />
					</object>
					<object name="level">
						<text name="location1" model="text_box_160x28" font_id="0" text_id="criteria_location1" alignment="cc" local="1 0 0 0 1 0 0 0 1 10 0 -1" />
					</object>
					<object name="building">
						<text name="hotel_button_1" model="text_box_160x28" font_id="0" text_id="criteria_inn" alignment="cc" local="1 0 0 0 1 0 0 0 1 10 0 -1" />
					</object>
				</object>
			</object>
			<object name="slot_2" local="1 0 0 0 1 0 0 0 1 0 110 -21">
				<geometry name="complete_back" model="criteria_back" local="1 0 0 0 1 0 0 0 1 0 0 0" />
				<geometry name="check" model="tick" local="1 0 0 0 1 0 0 0 1 -95 0 -1" />
				<object name="criteria">
					<object name="money">
						<text name="label" model="text_box_100x28" font_id="0" text_id="criteria_money" alignment="lc" local="1 0 0 0 1 0 0 0 1 -25 0 -1" />
						<text name="text" model="text_box_100x28" font_id="0" alignment="rc" local="0.6 0 0 0 1 0 0 0 1 70 0 -1" />
						<geometry name="icon" model="icon_money" local="1 0 0 0 1 0 0 0 1 114 0 -1" />
					</object>
					<object name="people">
						<text name="label" model="text_box_100x28" font_id="0" text_id="criteria_people" alignment="lc" local="1 0 0 0 1 0 0 0 1 -25 0 -1" />
						<text name="text" model="text_box_100x28" font_id="0" alignment="rc" local="0.6 0 0 0 1 0 0 0 1 70 0 -1" />
						<geometry name="icon" model="icon_guests" local="1 0 0 0 1 0 0 0 1 114 0 -1" />
					</object>
					<object name="income">
						<text name="label" model="text_box_100x28" font_id="0" text_id="criteria_income" alignment="lc" local="1 0 0 0 1 0 0 0 1 -25 0 -1" />
						<text name="text" model="text_box_100x28" font_id="0" alignment="rc" local="0.6 0 0 0 1 0 0 0 1 70 0 -1" />
						<geometry name="icon" model="icon_income" local="1 0 0 0 1 0 0 0 1 114 0 -1" />
					</object>
					<object name="level">
						<text name="location1" model="text_box_160x28" font_id="0" text_id="criteria_location1" alignment="cc" local="1 0 0 0 1 0 0 0 1 10 0 -1" />
					</object>
					<object name="building">
						<text name="hotel_button_1" model="text_box_160x28" font_id="0" text_id="criteria_inn" alignment="cc" local="1 0 0 0 1 0 0 0 1 10 0 -1" />
					</object>
				</object>
			</object>
		</object>
	</resource>
</scenes>
