<scenes>
	<!-- One node per building type, built as "buildings/" + the type name; also the construction ghosts. Each node is the paved lot of its footprint in world units (40 a cell), centred on its origin: its model gives the footprint and the hover test. Its children: "builds" (the scaffold while under construction), "parent" (the finished building: the "house", its picture, beside it the sale sign "sales" with its "buy" button and the hover "glow", a light lot behind the house, which keep their own colours), the selection "light", the offer's "cost", the "not_owned" sign (a key, shown while the player does not own the building) and the offer's price "cost" on its plate right under the "buy" sign, the two one sign, and "pb", where job bars and the sale effect stand. Earning buildings add the breakdown sign "parent/repair", the upgrade stars "info/level_1..3", the income coin "income" and the "beach" sign; hotels their free places "no_tourist" and the highlight "parent/area"; income buildings their catchment per level "range_0..3", support buildings their "range" (all hidden until the code shows them). Motions go on children, never on a node itself. Colours are written alpha first: "a r g b". -->
	<resource name="buildings" type="scene_resource">
		<geometry name="hotel_button_0" model="lot_80x80" filter="true">
			<geometry name="emblem" model="emblem_hut" local="1 0 0 0 1 0 0 0 1 0 -8 -0.5" />
			<geometry name="builds" model="bld_scaffold_80x80" local="1 0 0 0 1 0 0 0 1 0 0 -1" filter="true" />
			<object name="parent" local="1 0 0 0 1 0 0 0 1 0 0 -1">
				<geometry name="house" model="house_hut" color="1 1 1 1" filter="true" />
				<geometry name="glow" model="bld_house_80x80" color="0.35 1 1 1" local="1.14 0 0 0 1.14 0 0 0 1 0 0 0.5" />
				<geometry name="repair" model="icon_repair" local="1 0 0 0 1 0 0 0 1 28 6 -2" visible="false" />
				<geometry name="area" model="mark_rim_80x80" color="0.55 1 1 0.3" local="1.12 0 0 0 1.12 0 0 0 1 0 0 0.5" visible="false" />
				<object name="sales" local="1 0 0 0 1 0 0 0 1 0 26 -2">
					<button name="buy" model="sale_sign_64x22"><text name="label" model="text_box_48x32" font_id="0" alignment="cc" text_id="menu_buy" color="1 0.15 0.1 0.05" local="1 0 0 0 1 0 0 0 1 0 0 -1" /></button>
				</object>
			</object>
			<geometry name="light" model="mark_rim_80x80" color="0.5 1 1 0.6" local="1.12 0 0 0 1.12 0 0 0 1 0 0 0.5" />
			<text name="cost" model="text_box_80x24" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 -8 4 -3">
				<geometry name="plate" model="sale_sign_64x22" color="1 0.62 0.15 0.12" local="1 0 0 0 1 0 0 0 1 8 0 1" />
				<geometry name="icon" model="icon_money" local="0.75 0 0 0 0.75 0 0 0 1 30 0 -0.5" />
			</text>
			<object name="not_owned" local="1 0 0 0 1 0 0 0 1 0 -28 -2">
				<geometry name="mark" model="find_key" local="0.5 0 0 0 0.5 0 0 0 1 -26 0 -0.5" />
			</object>
			<object name="pb" local="1 0 0 0 1 0 0 0 1 0 48 -2" />
			<object name="info" local="1 0 0 0 1 0 0 0 1 -28 0 -4">
				<geometry name="level_1" model="bld_star" color="1 1 1 1" local="1 0 0 0 1 0 0 0 1 0 -14 0" motion="star_pop">
					<add_motion name="appear" first="0" last="0.4" length="0.4" loop="0" />
				</geometry>
				<geometry name="level_2" model="bld_star" color="1 1 1 1" local="1 0 0 0 1 0 0 0 1 0 0 0" motion="star_pop">
					<add_motion name="appear" first="0" last="0.4" length="0.4" loop="0" />
				</geometry>
				<geometry name="level_3" model="bld_star" color="1 1 1 1" local="1 0 0 0 1 0 0 0 1 0 14 0" motion="star_pop">
					<add_motion name="appear" first="0" last="0.4" length="0.4" loop="0" />
				</geometry>
			</object>
			<geometry name="income" model="coin" local="0.7 0 0 0 0.7 0 0 0 1 28 -26 -4" visible="false" />
			<geometry name="beach" model="bld_beach_sign" color="1 0.95 0.85 0.45" local="1 0 0 0 1 0 0 0 1 0 -38 -4" visible="false" />
			<touristmetr name="no_tourist" model="bld_meter" local="1 0 0 0 1 0 0 0 1 -8 -26 -4" />
		</geometry>
		<geometry name="hotel_button_1" model="lot_80x80" filter="true">
			<geometry name="emblem" model="emblem_inn" local="1 0 0 0 1 0 0 0 1 0 -8 -0.5" />
			<geometry name="builds" model="bld_scaffold_80x80" local="1 0 0 0 1 0 0 0 1 0 0 -1" filter="true" />
			<object name="parent" local="1 0 0 0 1 0 0 0 1 0 0 -1">
				<geometry name="house" model="house_inn" color="1 1 1 1" filter="true" />
				<geometry name="glow" model="bld_house_80x80" color="0.35 1 1 1" local="1.14 0 0 0 1.14 0 0 0 1 0 0 0.5" />
				<geometry name="repair" model="icon_repair" local="1 0 0 0 1 0 0 0 1 28 6 -2" visible="false" />
				<geometry name="area" model="mark_rim_80x80" color="0.55 1 1 0.3" local="1.12 0 0 0 1.12 0 0 0 1 0 0 0.5" visible="false" />
				<object name="sales" local="1 0 0 0 1 0 0 0 1 0 26 -2">
					<button name="buy" model="sale_sign_64x22"><text name="label" model="text_box_48x32" font_id="0" alignment="cc" text_id="menu_buy" color="1 0.15 0.1 0.05" local="1 0 0 0 1 0 0 0 1 0 0 -1" /></button>
				</object>
			</object>
			<geometry name="light" model="mark_rim_80x80" color="0.5 1 1 0.6" local="1.12 0 0 0 1.12 0 0 0 1 0 0 0.5" />
			<text name="cost" model="text_box_80x24" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 -8 4 -3">
				<geometry name="plate" model="sale_sign_64x22" color="1 0.62 0.15 0.12" local="1 0 0 0 1 0 0 0 1 8 0 1" />
				<geometry name="icon" model="icon_money" local="0.75 0 0 0 0.75 0 0 0 1 30 0 -0.5" />
			</text>
			<object name="not_owned" local="1 0 0 0 1 0 0 0 1 0 -28 -2">
				<geometry name="mark" model="find_key" local="0.5 0 0 0 0.5 0 0 0 1 -26 0 -0.5" />
			</object>
			<object name="pb" local="1 0 0 0 1 0 0 0 1 0 48 -2" />
			<object name="info" local="1 0 0 0 1 0 0 0 1 -28 0 -4">
				<geometry name="level_1" model="bld_star" color="1 1 1 1" local="1 0 0 0 1 0 0 0 1 0 -14 0" motion="star_pop">
					<add_motion name="appear" first="0" last="0.4" length="0.4" loop="0" />
				</geometry>
				<geometry name="level_2" model="bld_star" color="1 1 1 1" local="1 0 0 0 1 0 0 0 1 0 0 0" motion="star_pop">
					<add_motion name="appear" first="0" last="0.4" length="0.4" loop="0" />
				</geometry>
				<geometry name="level_3" model="bld_star" color="1 1 1 1" local="1 0 0 0 1 0 0 0 1 0 14 0" motion="star_pop">
					<add_motion name="appear" first="0" last="0.4" length="0.4" loop="0" />
				</geometry>
			</object>
			<geometry name="income" model="coin" local="0.7 0 0 0 0.7 0 0 0 1 28 -26 -4" visible="false" />
			<geometry name="beach" model="bld_beach_sign" color="1 0.95 0.85 0.45" local="1 0 0 0 1 0 0 0 1 0 -38 -4" visible="false" />
			<touristmetr name="no_tourist" model="bld_meter" local="1 0 0 0 1 0 0 0 1 -8 -26 -4" />
		</geometry>
		<geometry name="income_button_0" model="lot_80x80" filter="true">
			<geometry name="emblem" model="emblem_kiosk" local="1 0 0 0 1 0 0 0 1 0 -8 -0.5" />
			<geometry name="builds" model="bld_scaffold_80x80" local="1 0 0 0 1 0 0 0 1 0 0 -1" filter="true" />
			<object name="parent" local="1 0 0 0 1 0 0 0 1 0 0 -1">
				<geometry name="house" model="house_kiosk" color="1 1 1 1" filter="true" />
				<geometry name="glow" model="bld_house_80x80" color="0.35 1 1 1" local="1.14 0 0 0 1.14 0 0 0 1 0 0 0.5" />
				<geometry name="repair" model="icon_repair" local="1 0 0 0 1 0 0 0 1 28 6 -2" visible="false" />
				<object name="sales" local="1 0 0 0 1 0 0 0 1 0 26 -2">
					<button name="buy" model="sale_sign_64x22"><text name="label" model="text_box_48x32" font_id="0" alignment="cc" text_id="menu_buy" color="1 0.15 0.1 0.05" local="1 0 0 0 1 0 0 0 1 0 0 -1" /></button>
				</object>
			</object>
			<geometry name="light" model="mark_rim_80x80" color="0.5 1 1 0.6" local="1.12 0 0 0 1.12 0 0 0 1 0 0 0.5" />
			<text name="cost" model="text_box_80x24" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 -8 4 -3">
				<geometry name="plate" model="sale_sign_64x22" color="1 0.62 0.15 0.12" local="1 0 0 0 1 0 0 0 1 8 0 1" />
				<geometry name="icon" model="icon_money" local="0.75 0 0 0 0.75 0 0 0 1 30 0 -0.5" />
			</text>
			<object name="not_owned" local="1 0 0 0 1 0 0 0 1 0 -28 -2">
				<geometry name="mark" model="find_key" local="0.5 0 0 0 0.5 0 0 0 1 -26 0 -0.5" />
			</object>
			<object name="pb" local="1 0 0 0 1 0 0 0 1 0 48 -2" />
			<object name="info" local="1 0 0 0 1 0 0 0 1 -28 0 -4">
				<geometry name="level_1" model="bld_star" color="1 1 1 1" local="1 0 0 0 1 0 0 0 1 0 -14 0" motion="star_pop">
					<add_motion name="appear" first="0" last="0.4" length="0.4" loop="0" />
				</geometry>
				<geometry name="level_2" model="bld_star" color="1 1 1 1" local="1 0 0 0 1 0 0 0 1 0 0 0" motion="star_pop">
					<add_motion name="appear" first="0" last="0.4" length="0.4" loop="0" />
				</geometry>
				<geometry name="level_3" model="bld_star" color="1 1 1 1" local="1 0 0 0 1 0 0 0 1 0 14 0" motion="star_pop">
					<add_motion name="appear" first="0" last="0.4" length="0.4" loop="0" />
				</geometry>
			</object>
			<geometry name="income" model="coin" local="0.7 0 0 0 0.7 0 0 0 1 28 -26 -4" visible="false" />
			<geometry name="beach" model="bld_beach_sign" color="1 0.95 0.85 0.45" local="1 0 0 0 1 0 0 0 1 0 -38 -4" visible="false" />
			<object name="range_0" visible="false">
				<geometry name="cells" model="bld_range_200" color="0.3 0.3 0.8 1" />
			</object>
			<object name="range_1" visible="false">
				<geometry name="cells" model="bld_range_280" color="0.3 0.3 0.8 1" />
			</object>
			<object name="range_2" visible="false">
				<geometry name="cells" model="bld_range_360" color="0.3 0.3 0.8 1" />
			</object>
			<object name="range_3" visible="false">
				<geometry name="cells" model="bld_range_440" color="0.3 0.3 0.8 1" />
			</object>
		</geometry>
		<geometry name="raiting_button_0" model="lot_40x40" filter="true">
			<geometry name="emblem" model="emblem_park" local="1 0 0 0 1 0 0 0 1 0 0 -0.5" />
			<geometry name="builds" model="bld_scaffold_40x40" local="1 0 0 0 1 0 0 0 1 0 0 -1" filter="true" />
			<object name="parent" local="1 0 0 0 1 0 0 0 1 0 0 -1">
				<geometry name="house" model="house_park" color="1 1 1 1" filter="true" />
				<geometry name="glow" model="bld_house_40x40" color="0.35 1 1 1" local="1.14 0 0 0 1.14 0 0 0 1 0 0 0.5" />
				<object name="sales" local="1 0 0 0 1 0 0 0 1 0 12 -2">
					<button name="buy" model="sale_sign_64x22"><text name="label" model="text_box_48x32" font_id="0" alignment="cc" text_id="menu_buy" color="1 0.15 0.1 0.05" local="1 0 0 0 1 0 0 0 1 0 0 -1" /></button>
				</object>
			</object>
			<geometry name="light" model="mark_rim_40x40" color="0.5 1 1 0.6" local="1.12 0 0 0 1.12 0 0 0 1 0 0 0.5" />
			<text name="cost" model="text_box_80x24" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 -8 -10 -3">
				<geometry name="plate" model="sale_sign_64x22" color="1 0.62 0.15 0.12" local="1 0 0 0 1 0 0 0 1 8 0 1" />
				<geometry name="icon" model="icon_money" local="0.75 0 0 0 0.75 0 0 0 1 30 0 -0.5" />
			</text>
			<object name="not_owned" local="1 0 0 0 1 0 0 0 1 0 -10 -2">
				<geometry name="mark" model="find_key" local="0.5 0 0 0 0.5 0 0 0 1 -26 0 -0.5" />
			</object>
			<object name="pb" local="1 0 0 0 1 0 0 0 1 0 28 -2" />
		</geometry>
		<geometry name="help_button_0" model="lot_40x40" filter="true">
			<geometry name="emblem" model="emblem_depot" local="1 0 0 0 1 0 0 0 1 0 0 -0.5" />
			<geometry name="builds" model="bld_scaffold_40x40" local="1 0 0 0 1 0 0 0 1 0 0 -1" filter="true" />
			<object name="parent" local="1 0 0 0 1 0 0 0 1 0 0 -1">
				<geometry name="house" model="house_depot" color="1 1 1 1" filter="true" />
				<geometry name="glow" model="bld_house_40x40" color="0.35 1 1 1" local="1.14 0 0 0 1.14 0 0 0 1 0 0 0.5" />
				<object name="sales" local="1 0 0 0 1 0 0 0 1 0 12 -2">
					<button name="buy" model="sale_sign_64x22"><text name="label" model="text_box_48x32" font_id="0" alignment="cc" text_id="menu_buy" color="1 0.15 0.1 0.05" local="1 0 0 0 1 0 0 0 1 0 0 -1" /></button>
				</object>
			</object>
			<geometry name="light" model="mark_rim_40x40" color="0.5 1 1 0.6" local="1.12 0 0 0 1.12 0 0 0 1 0 0 0.5" />
			<text name="cost" model="text_box_80x24" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 -8 -10 -3">
				<geometry name="plate" model="sale_sign_64x22" color="1 0.62 0.15 0.12" local="1 0 0 0 1 0 0 0 1 8 0 1" />
				<geometry name="icon" model="icon_money" local="0.75 0 0 0 0.75 0 0 0 1 30 0 -0.5" />
			</text>
			<object name="not_owned" local="1 0 0 0 1 0 0 0 1 0 -10 -2">
				<geometry name="mark" model="find_key" local="0.5 0 0 0 0.5 0 0 0 1 -26 0 -0.5" />
			</object>
			<object name="pb" local="1 0 0 0 1 0 0 0 1 0 28 -2" />
			<object name="range" visible="false">
				<geometry name="area" model="help_range" color="0.35 0.4 0.8 1" />
			</object>
		</geometry>
		<geometry name="help_button_2" model="lot_40x80" filter="true">
			<geometry name="emblem" model="emblem_guard" local="1 0 0 0 1 0 0 0 1 0 12 -0.5" />
			<geometry name="builds" model="bld_scaffold_40x80" local="1 0 0 0 1 0 0 0 1 0 0 -1" filter="true" />
			<object name="parent" local="1 0 0 0 1 0 0 0 1 0 0 -1">
				<geometry name="house" model="house_guard" color="1 1 1 1" filter="true" />
				<geometry name="glow" model="bld_house_40x80" color="0.35 1 1 1" local="1.14 0 0 0 1.14 0 0 0 1 0 0 0.5" />
				<object name="sales" local="1 0 0 0 1 0 0 0 1 0 26 -2">
					<button name="buy" model="sale_sign_64x22"><text name="label" model="text_box_48x32" font_id="0" alignment="cc" text_id="menu_buy" color="1 0.15 0.1 0.05" local="1 0 0 0 1 0 0 0 1 0 0 -1" /></button>
				</object>
			</object>
			<geometry name="light" model="mark_rim_40x80" color="0.5 1 1 0.6" local="1.12 0 0 0 1.12 0 0 0 1 0 0 0.5" />
			<text name="cost" model="text_box_80x24" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 -8 4 -3">
				<geometry name="plate" model="sale_sign_64x22" color="1 0.62 0.15 0.12" local="1 0 0 0 1 0 0 0 1 8 0 1" />
				<geometry name="icon" model="icon_money" local="0.75 0 0 0 0.75 0 0 0 1 30 0 -0.5" />
			</text>
			<object name="not_owned" local="1 0 0 0 1 0 0 0 1 0 -30 -2">
				<geometry name="mark" model="find_key" local="0.5 0 0 0 0.5 0 0 0 1 -26 0 -0.5" />
			</object>
			<object name="pb" local="1 0 0 0 1 0 0 0 1 0 48 -2" />
			<object name="range" visible="false">
				<geometry name="area" model="help_range" color="0.35 0.4 0.8 1" />
			</object>
		</geometry>
		<geometry name="ground_1" model="lot_80x80" filter="true">
			<geometry name="emblem" model="emblem_plot" local="1 0 0 0 1 0 0 0 1 0 -8 -0.5" />
			<object name="parent" local="1 0 0 0 1 0 0 0 1 0 0 -1">
				<geometry name="house" model="house_plot" color="1 1 1 1" filter="true" motion="plot_buy">
					<add_motion name="buy" first="0" last="1" length="1" loop="0" />
				</geometry>
				<object name="sales" local="1 0 0 0 1 0 0 0 1 0 26 -2">
					<button name="buy" model="sale_sign_64x22"><text name="label" model="text_box_48x32" font_id="0" alignment="cc" text_id="menu_buy" color="1 0.15 0.1 0.05" local="1 0 0 0 1 0 0 0 1 0 0 -1" /></button>
				</object>
			</object>
			<text name="cost" model="text_box_80x24" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 -8 4 -3">
				<geometry name="plate" model="sale_sign_64x22" color="1 0.62 0.15 0.12" local="1 0 0 0 1 0 0 0 1 8 0 1" />
				<geometry name="icon" model="icon_money" local="0.75 0 0 0 0.75 0 0 0 1 30 0 -0.5" />
			</text>
			<object name="not_owned" local="1 0 0 0 1 0 0 0 1 0 -28 -2">
				<geometry name="mark" model="find_key" local="0.5 0 0 0 0.5 0 0 0 1 -26 0 -0.5" />
			</object>
			<object name="pb" local="1 0 0 0 1 0 0 0 1 0 48 -2" />
			<!-- Clear (its motion's first key) until the purchase's "buy" flashes it above the plot. -->
			<text name="bought" model="text_box_100x28" font_id="0" alignment="cc" text_id="plot_bought" color="0 1 1 1" local="1 0 0 0 1 0 0 0 1 0 52 -4" motion="income_flash">
				<add_motion name="buy" first="0" last="2" length="1.6" loop="0" />
			</text>
		</geometry>
		<!-- The lighthouse: a white tower with red bands, its lamp under the roof. -->
		<geometry name="lighthouse" model="lot_40x40" filter="true">
			<geometry name="builds" model="bld_scaffold_40x40" local="1 0 0 0 1 0 0 0 1 0 0 -1" filter="true" />
			<object name="parent" local="1 0 0 0 1 0 0 0 1 0 0 -1">
				<geometry name="house" model="lighthouse_body" color="1 0.97 0.97 0.95" />
				<geometry name="band_1" model="lighthouse_band" color="1 0.85 0.15 0.15" local="1 0 0 0 1 0 0 0 1 0 -8 -0.1" />
				<geometry name="band_2" model="lighthouse_band" color="1 0.85 0.15 0.15" local="1 0 0 0 1 0 0 0 1 0 6 -0.1" />
				<geometry name="gallery" model="lighthouse_gallery" color="1 0.2 0.2 0.25" local="1 0 0 0 1 0 0 0 1 0 20 -0.1" />
				<geometry name="lamp" model="lighthouse_lamp" color="1 1 0.9 0.3" local="1 0 0 0 1 0 0 0 1 0 26 -0.1" />
				<geometry name="roof" model="lighthouse_roof" color="1 0.7 0.1 0.1" local="1 0 0 0 1 0 0 0 1 0 33 -0.1" />
				<geometry name="glow" model="bld_house_40x40" color="0.35 1 1 1" local="1.14 0 0 0 1.14 0 0 0 1 0 0 0.5" />
				<object name="sales" local="1 0 0 0 1 0 0 0 1 0 12 -2">
					<button name="buy" model="sale_sign_64x22"><text name="label" model="text_box_48x32" font_id="0" alignment="cc" text_id="menu_buy" color="1 0.15 0.1 0.05" local="1 0 0 0 1 0 0 0 1 0 0 -1" /></button>
				</object>
			</object>
			<geometry name="light" model="mark_rim_40x40" color="0.5 1 1 0.6" local="1.12 0 0 0 1.12 0 0 0 1 0 0 0.5" />
			<text name="cost" model="text_box_80x24" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 -8 -10 -3">
				<geometry name="plate" model="sale_sign_64x22" color="1 0.62 0.15 0.12" local="1 0 0 0 1 0 0 0 1 8 0 1" />
				<geometry name="icon" model="icon_money" local="0.75 0 0 0 0.75 0 0 0 1 30 0 -0.5" />
			</text>
			<object name="not_owned" local="1 0 0 0 1 0 0 0 1 0 -10 -2">
				<geometry name="mark" model="find_key" local="0.5 0 0 0 0.5 0 0 0 1 -26 0 -0.5" />
			</object>
			<object name="pb" local="1 0 0 0 1 0 0 0 1 0 46 -2" />
		</geometry>
		<!-- The scripted lighthouse of location2: its pad, the tower ("parent") and "pb" for its job's bar. -->
		<geometry name="lighthouse" model="lighthouse_pad" color="1 0.55 0.5 0.45">
			<geometry name="parent" model="lighthouse_tower" color="1 0.95 0.95 0.9" local="1 0 0 0 1 0 0 0 1 0 16 -1" />
			<geometry name="light" model="lighthouse_pad" color="0.5 1 1 0.6" local="1.12 0 0 0 1.12 0 0 0 1 0 0 0.5" />
			<object name="pb" local="1 0 0 0 1 0 0 0 1 0 52 -2" />
		</geometry>
	</resource>
</scenes>
