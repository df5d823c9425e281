<scenes>
	<!-- A stand-in until the screen is built. The world map: one location, the route to buy and the house bonuses. -->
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
</scenes>
