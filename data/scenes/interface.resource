<scenes>
	<!-- The in-level panel: a bar along the bottom. Left, the pages with their tabs and backs; right, money, income and its cycle, the medal line, three goal slots and the remove, goals and menu buttons. -->
	<resource name="interface" type="scene_resource">
		<geometry name="bar" model="panel_options" local="2.1333 0 0 0 0.4423 0 0 0 1 512 115 150" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
		</geometry>
		<geometry name="line_bound" model="text_box_480x48" local="2.1333 0 0 0 0.01 0 0 0 1 512 230 150" visible="false" />
		<building_page name="page_0" local="1 0 0 0 1 0 0 0 1 0 0 140">
			<!-- The tab of the page shown, marked by a gold ring behind it. -->
			<geometry name="tab_mark" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 80 200 -0.5" ignore="true" />
			<button name="hotel_button_0" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 84 95 -1">
				<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="hotel_button_0" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<geometry name="push" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 0 0 0.5" visible="false" />
				<geometry name="lock" model="icon_alert" local="1 0 0 0 1 0 0 0 1 36 8 -2" visible="false" />
			</button>
			<button name="hotel_button_1" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 188 95 -1">
				<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="hotel_button_1" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<geometry name="push" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 0 0 0.5" visible="false" />
				<geometry name="lock" model="icon_alert" local="1 0 0 0 1 0 0 0 1 36 8 -2" visible="false" />
			</button>
			<button name="hotel_button_2" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 292 95 -1">
				<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="hotel_button_2" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<geometry name="push" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 0 0 0.5" visible="false" />
				<geometry name="lock" model="icon_alert" local="1 0 0 0 1 0 0 0 1 36 8 -2" visible="false" />
			</button>
			<button name="hotel_button_3" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 396 95 -1">
				<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="hotel_button_3" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<geometry name="push" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 0 0 0.5" visible="false" />
				<geometry name="lock" model="icon_alert" local="1 0 0 0 1 0 0 0 1 36 8 -2" visible="false" />
			</button>
			<object name="build_info" local="1 0 0 0 1 0 0 0 1 0 40 0" ignore="true" visible="false">
				<text name="name" model="text_box_160x32" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 160 0 -1" />
				<geometry name="income_icon" model="icon_income" local="1 0 0 0 1 0 0 0 1 292 0 -1" />
				<text name="income" model="text_box_80x32" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 330 0 -1" />
				<geometry name="tourist_icon" model="icon_guests" local="1 0 0 0 1 0 0 0 1 394 0 -1" />
				<text name="tourist" model="text_box_48x32" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 420 0 -1" />
			</object>
			<object name="tourist_big_icon" local="1 0 0 0 1 0 0 0 1 0 0 0" ignore="true">
				<geometry name="icon" model="icon_guests" local="1 0 0 0 1 0 0 0 1 600 95 -1" />
				<text name="tourist" model="text_box_48x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 650 95 -1" />
			</object>
		</building_page>
		<building_page name="page_1" local="1 0 0 0 1 0 0 0 1 0 0 140">
			<geometry name="tab_mark" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 180 200 -0.5" ignore="true" />
			<button name="raiting_button_0" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 84 95 -1">
				<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="raiting_button_0" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<geometry name="push" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 0 0 0.5" visible="false" />
				<geometry name="lock" model="icon_alert" local="1 0 0 0 1 0 0 0 1 36 8 -2" visible="false" />
			</button>
			<button name="raiting_button_1" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 188 95 -1">
				<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="raiting_button_1" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<geometry name="push" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 0 0 0.5" visible="false" />
				<geometry name="lock" model="icon_alert" local="1 0 0 0 1 0 0 0 1 36 8 -2" visible="false" />
			</button>
			<button name="raiting_button_2" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 292 95 -1">
				<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="raiting_button_2" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<geometry name="push" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 0 0 0.5" visible="false" />
				<geometry name="lock" model="icon_alert" local="1 0 0 0 1 0 0 0 1 36 8 -2" visible="false" />
			</button>
			<button name="raiting_button_3" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 396 95 -1">
				<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="raiting_button_3" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<geometry name="push" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 0 0 0.5" visible="false" />
				<geometry name="lock" model="icon_alert" local="1 0 0 0 1 0 0 0 1 36 8 -2" visible="false" />
			</button>
			<button name="raiting_button_4" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 500 95 -1">
				<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="raiting_button_4" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<geometry name="push" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 0 0 0.5" visible="false" />
				<geometry name="lock" model="icon_alert" local="1 0 0 0 1 0 0 0 1 36 8 -2" visible="false" />
			</button>
			<button name="raiting_button_5" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 604 95 -1">
				<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="raiting_button_5" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<geometry name="push" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 0 0 0.5" visible="false" />
				<geometry name="lock" model="icon_alert" local="1 0 0 0 1 0 0 0 1 36 8 -2" visible="false" />
			</button>
			<object name="rating_info" local="1 0 0 0 1 0 0 0 1 0 40 0" ignore="true" visible="false">
				<text name="name" model="text_box_160x32" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 160 0 -1" />
				<geometry name="bag_icon" model="icon_rating" local="1 0 0 0 1 0 0 0 1 302 0 -1" />
				<text name="bag" model="text_box_48x32" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 330 0 -1" />
			</object>
			<object name="bag_big_icon" local="1 0 0 0 1 0 0 0 1 0 0 0" ignore="true">
				<geometry name="icon" model="icon_bags" local="1 0 0 0 1 0 0 0 1 620 40 -1" />
				<text name="bag" model="text_box_48x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 665 40 -1" />
			</object>
			<geometry name="bag_animated" model="icon_bags" color="0 1 1 1" local="1 0 0 0 1 0 0 0 1 590 40 -1" ignore="true" motion="window_fade">
				<add_motion name="tourist_in" first="0" last="0.5" length="0.5" loop="0" />
			</geometry>
		</building_page>
		<building_page name="page_2" local="1 0 0 0 1 0 0 0 1 0 0 140">
			<geometry name="tab_mark" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 280 200 -0.5" ignore="true" />
			<button name="income_button_0" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 84 95 -1">
				<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="income_button_0" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<geometry name="push" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 0 0 0.5" visible="false" />
				<geometry name="lock" model="icon_alert" local="1 0 0 0 1 0 0 0 1 36 8 -2" visible="false" />
			</button>
			<button name="income_button_1" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 188 95 -1">
				<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="income_button_1" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<geometry name="push" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 0 0 0.5" visible="false" />
				<geometry name="lock" model="icon_alert" local="1 0 0 0 1 0 0 0 1 36 8 -2" visible="false" />
			</button>
			<button name="income_button_2" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 292 95 -1">
				<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="income_button_2" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<geometry name="push" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 0 0 0.5" visible="false" />
				<geometry name="lock" model="icon_alert" local="1 0 0 0 1 0 0 0 1 36 8 -2" visible="false" />
			</button>
			<button name="income_button_3" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 396 95 -1">
				<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="income_button_3" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<geometry name="push" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 0 0 0.5" visible="false" />
				<geometry name="lock" model="icon_alert" local="1 0 0 0 1 0 0 0 1 36 8 -2" visible="false" />
			</button>
			<button name="income_button_4" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 500 95 -1">
				<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="income_button_4" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<geometry name="push" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 0 0 0.5" visible="false" />
				<geometry name="lock" model="icon_alert" local="1 0 0 0 1 0 0 0 1 36 8 -2" visible="false" />
			</button>
			<button name="income_button_5" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 604 95 -1">
				<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="income_button_5" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<geometry name="push" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 0 0 0.5" visible="false" />
				<geometry name="lock" model="icon_alert" local="1 0 0 0 1 0 0 0 1 36 8 -2" visible="false" />
			</button>
			<object name="income_info" local="1 0 0 0 1 0 0 0 1 0 40 0" ignore="true" visible="false">
				<text name="name" model="text_box_160x32" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 160 0 -1" />
				<geometry name="income_icon" model="icon_income" local="1 0 0 0 1 0 0 0 1 292 0 -1" />
				<text name="income" model="text_box_80x32" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 330 0 -1" />
			</object>
		</building_page>
		<building_page name="page_3" local="1 0 0 0 1 0 0 0 1 0 0 140">
			<geometry name="tab_mark" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 380 200 -0.5" ignore="true" />
			<button name="help_button_0" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 84 95 -1">
				<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="help_button_0" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<geometry name="push" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 0 0 0.5" visible="false" />
				<geometry name="lock" model="icon_alert" local="1 0 0 0 1 0 0 0 1 36 8 -2" visible="false" />
			</button>
			<button name="help_button_1" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 188 95 -1">
				<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="help_button_1" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<geometry name="push" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 0 0 0.5" visible="false" />
				<geometry name="lock" model="icon_alert" local="1 0 0 0 1 0 0 0 1 36 8 -2" visible="false" />
			</button>
			<button name="help_button_2" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 292 95 -1">
				<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="help_button_2" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<geometry name="push" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 0 0 0.5" visible="false" />
				<geometry name="lock" model="icon_alert" local="1 0 0 0 1 0 0 0 1 36 8 -2" visible="false" />
			</button>
			<object name="support_info" local="1 0 0 0 1 0 0 0 1 0 40 0" ignore="true" visible="false">
				<text name="name01" model="text_box_160x32" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 160 0 -1" />
				<text name="desc" model="text_box_160x32" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 420 0 -1" />
			</object>
		</building_page>
		<material_page name="page_4" local="1 0 0 0 1 0 0 0 1 0 0 140">
			<geometry name="tab_mark" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 480 200 -0.5" ignore="true" />
			<button name="material_button_0" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 84 95 -1">
				<text name="lot" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<text name="price" model="text_box_80x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 6 -36 -1">
					<geometry name="icon" model="icon_money" local="1 0 0 0 1 0 0 0 1 -36 0 -0.5" />
				</text>
			</button>
			<button name="material_button_1" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 188 95 -1">
				<text name="lot" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<text name="price" model="text_box_80x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 6 -36 -1">
					<geometry name="icon" model="icon_money" local="1 0 0 0 1 0 0 0 1 -36 0 -0.5" />
				</text>
			</button>
			<button name="material_button_2" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 292 95 -1">
				<text name="lot" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<text name="price" model="text_box_80x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 6 -36 -1">
					<geometry name="icon" model="icon_money" local="1 0 0 0 1 0 0 0 1 -36 0 -0.5" />
				</text>
			</button>
			<button name="material_button_bonus" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 396 95 -1">
				<text name="lot" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<text name="price" model="text_box_80x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 6 -36 -1">
					<geometry name="icon" model="icon_money" local="1 0 0 0 1 0 0 0 1 -36 0 -0.5" />
				</text>
			</button>
			<!-- What runs while the offers are hidden: the filling bar and what it brings. -->
			<object name="build_progress" local="1 0 0 0 1 0 0 0 1 0 0 0">
				<geometry name="track" model="income_track" local="1 0 0 0 1 0 0 0 1 600 40 -0.5" />
				<geometry name="bar" model="income_bar" local="1 0 0 0 1 0 0 0 1 540 40 -1" motion="bar_grow">
					<add_motion name="build" first="0" last="1" length="10" loop="0" />
				</geometry>
				<text name="note" model="text_box_240x32" font_id="0" alignment="cc" text_id="delivery_materials" local="1 0 0 0 1 0 0 0 1 240 95 -1" />
			</object>
			<geometry name="clock_big" model="icon_delivery" local="1 0 0 0 1 0 0 0 1 520 95 -1" motion="window_fade">
				<add_motion name="build" first="0" last="0.25" length="0.25" loop="0" />
				<add_motion name="hide" first="0.25" last="0.5" length="0.25" loop="0" />
			</geometry>
			<object name="material_big_icon" local="1 0 0 0 1 0 0 0 1 0 0 0">
				<geometry name="icon" model="icon_materials" local="1 0 0 0 1 0 0 0 1 600 95 -1" />
				<text name="material" model="text_box_48x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 650 95 -1" />
			</object>
			<geometry name="no_material" model="icon_alert" local="1 0 0 0 1 0 0 0 1 560 95 -1" motion="window_fade">
				<add_motion name="no_material" first="0" last="0.5" length="1" loop="1" />
			</geometry>
		</material_page>
		<worker_page name="page_5" local="1 0 0 0 1 0 0 0 1 0 0 140">
			<geometry name="tab_mark" model="mark_104x40" color="0.9 1 0.85 0.2" local="1 0 0 0 1 0 0 0 1 580 200 -0.5" ignore="true" />
			<button name="worker_button_0" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 84 95 -1">
				<text name="lot" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<text name="price" model="text_box_80x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 6 -36 -1">
					<geometry name="icon" model="icon_money" local="1 0 0 0 1 0 0 0 1 -36 0 -0.5" />
				</text>
			</button>
			<button name="worker_button_1" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 188 95 -1">
				<text name="lot" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				<text name="price" model="text_box_80x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 6 -36 -1">
					<geometry name="icon" model="icon_money" local="1 0 0 0 1 0 0 0 1 -36 0 -0.5" />
				</text>
			</button>
			<!-- What runs while the offers are hidden: the filling bar and what it brings. -->
			<object name="build_progress" local="1 0 0 0 1 0 0 0 1 0 0 0">
				<geometry name="track" model="income_track" local="1 0 0 0 1 0 0 0 1 600 40 -0.5" />
				<geometry name="bar" model="income_bar" local="1 0 0 0 1 0 0 0 1 540 40 -1" motion="bar_grow">
					<add_motion name="build" first="0" last="1" length="10" loop="0" />
				</geometry>
				<text name="note" model="text_box_240x32" font_id="0" alignment="cc" text_id="delivery_workers" local="1 0 0 0 1 0 0 0 1 240 95 -1" />
			</object>
			<object name="worker_big_icon" local="1 0 0 0 1 0 0 0 1 0 0 0">
				<geometry name="icon" model="icon_workers" local="1 0 0 0 1 0 0 0 1 600 95 -1" />
				<text name="worker" model="text_box_48x32" font_id="0" alignment="cc" text="0/0" local="1 0 0 0 1 0 0 0 1 650 95 -1" />
			</object>
		</worker_page>
		<construction_page name="page_6" local="1 0 0 0 1 0 0 0 1 0 0 140">
			<object name="buy" local="1 0 0 0 1 0 0 0 1 0 0 0" visible="false">
				<button name="buy" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 84 95 -1">
					<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="menu_buy" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				</button>
			</object>
			<object name="building" local="1 0 0 0 1 0 0 0 1 0 0 0" visible="false">
				<button name="sell" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 84 95 -1">
					<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="menu_sell" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				</button>
				<button name="remove" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 188 95 -1">
					<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="menu_remove" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				</button>
				<button name="upgrade" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 292 95 -1">
					<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="menu_upgrade" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				</button>
				<button name="cancel_sell" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 396 95 -1">
					<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="menu_cancel" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				</button>
				<button name="cancel_demolish" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 500 95 -1">
					<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="menu_cancel" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				</button>
			</object>
			<object name="special" local="1 0 0 0 1 0 0 0 1 0 0 0" visible="false">
				<button name="special_1" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 84 95 -1">
					<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="menu_search" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				</button>
			</object>
			<object name="hotel_info" local="1 0 0 0 1 0 0 0 1 0 40 0" visible="false">
				<text name="name" model="text_box_160x32" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 90 0 -1" />
				<geometry name="tourists_icon" model="icon_guests" local="1 0 0 0 1 0 0 0 1 188 0 -1" />
				<text name="tourists" model="text_box_80x32" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 220 0 -1" />
				<geometry name="cur_income_icon" model="icon_income" local="1 0 0 0 1 0 0 0 1 278 0 -1" />
				<text name="cur_income" model="text_box_80x32" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 310 0 -1" />
				<geometry name="upg_income_icon" model="icon_income" local="1 0 0 0 1 0 0 0 1 368 0 -1" />
				<text name="upg_income" model="text_box_80x32" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 400 0 -1" />
			</object>
			<object name="rating_info" local="1 0 0 0 1 0 0 0 1 0 40 0" visible="false">
				<text name="name" model="text_box_160x32" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 90 0 -1" />
				<geometry name="bag_icon" model="icon_rating" local="1 0 0 0 1 0 0 0 1 192 0 -1" />
				<text name="bag" model="text_box_48x32" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 220 0 -1" />
			</object>
			<object name="income_info" local="1 0 0 0 1 0 0 0 1 0 40 0" visible="false">
				<text name="name" model="text_box_160x32" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 90 0 -1" />
				<geometry name="income_icon" model="icon_income" local="1 0 0 0 1 0 0 0 1 188 0 -1" />
				<text name="income" model="text_box_80x32" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 220 0 -1" />
				<geometry name="cur_tourists_icon" model="icon_guests" local="1 0 0 0 1 0 0 0 1 278 0 -1" />
				<text name="cur_tourists" model="text_box_80x32" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 310 0 -1" />
				<text name="upg_txt" model="text_box_80x32" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 400 0 -1" />
			</object>
			<object name="support_info" local="1 0 0 0 1 0 0 0 1 0 40 0" visible="false">
				<text name="name" model="text_box_160x32" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 90 0 -1" />
				<text name="desc" model="text_box_160x32" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 300 0 -1" />
			</object>
		</construction_page>
		<button name="button_0" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 80 200 139" click_snd="page_click">
			<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="tab_hotels" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
		</button>
		<button name="button_1" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 180 200 139" click_snd="page_click">
			<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="tab_rating" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
		</button>
		<button name="button_2" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 280 200 139" click_snd="page_click">
			<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="tab_income" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
		</button>
		<button name="button_3" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 380 200 139" click_snd="page_click">
			<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="tab_support" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
		</button>
		<button name="button_4" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 480 200 139" click_snd="page_click">
			<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="tab_materials" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
		</button>
		<button name="button_5" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 580 200 139" click_snd="page_click">
			<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="tab_workers" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
		</button>
		<button name="button_6" local="1 0 0 0 1 0 0 0 1 680 200 139" click_snd="page_click" />
		<object name="back_0" local="1 0 0 0 1 0 0 0 1 80 165 140">
			<object name="tourist" local="1 0 0 0 1 0 0 0 1 0 0 0">
				<geometry name="icon" model="icon_guests" local="1 0 0 0 1 0 0 0 1 -20 0 -1" />
				<text name="tourist" model="text_box_48x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 16 0 -1" />
			</object>
		</object>
		<object name="back_1" local="1 0 0 0 1 0 0 0 1 180 165 140">
			<object name="bag_icon" local="1 0 0 0 1 0 0 0 1 0 0 0">
				<geometry name="icon" model="icon_bags" local="1 0 0 0 1 0 0 0 1 -20 0 -1" />
				<text name="bag" model="text_box_48x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 16 0 -1" />
			</object>
			<geometry name="bag_animated" model="icon_bags" color="0 1 1 1" local="1 0 0 0 1 0 0 0 1 -20 0 -2" motion="window_fade">
				<add_motion name="tourist_in" first="0" last="0.5" length="0.5" loop="0" />
			</geometry>
		</object>
		<object name="back_2" local="1 0 0 0 1 0 0 0 1 280 165 140">
			
		</object>
		<object name="back_3" local="1 0 0 0 1 0 0 0 1 380 165 140">
			
		</object>
		<object name="back_4" local="1 0 0 0 1 0 0 0 1 480 165 140">
			<object name="material_icon" local="1 0 0 0 1 0 0 0 1 0 0 0">
				<geometry name="icon" model="icon_materials" local="1 0 0 0 1 0 0 0 1 -20 0 -1" />
				<text name="material" model="text_box_48x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 16 0 -1" />
			</object>
			<geometry name="no_material" model="icon_alert" local="1 0 0 0 1 0 0 0 1 -20 0 -2" motion="window_fade">
				<add_motion name="no_material" first="0" last="0.5" length="1" loop="1" />
			</geometry>
			<geometry name="clock" model="icon_delivery" local="1 0 0 0 1 0 0 0 1 54 0 -1" visible="false" motion="window_fade">
				<add_motion name="build" first="0" last="0.25" length="0.25" loop="0" />
				<add_motion name="hide" first="0.25" last="0.5" length="0.25" loop="0" />
			</geometry>
		</object>
		<object name="back_5" local="1 0 0 0 1 0 0 0 1 580 165 140">
			<object name="worker_icon" local="1 0 0 0 1 0 0 0 1 0 0 0">
				<geometry name="icon" model="icon_workers" local="1 0 0 0 1 0 0 0 1 -20 0 -1" />
				<text name="worker" model="text_box_48x32" font_id="0" alignment="cc" text="0/0" local="1 0 0 0 1 0 0 0 1 16 0 -1" />
			</object>
		</object>
		<object name="back_6" local="1 0 0 0 1 0 0 0 1 680 165 140">
			
		</object>
		<geometry name="money_icon" model="icon_money" local="1 0 0 0 1 0 0 0 1 702 205 139">
			<text name="money" model="text_box_80x32" font_id="0" alignment="lc" text="0" local="1 0 0 0 1 0 0 0 1 70 0 -1" />
		</geometry>
		<text name="small_money" model="text_box_80x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 870 205 139" visible="false" motion="float_text">
			<add_motion name="appear" first="0" last="0.2" length="0.2" loop="0" />
			<add_motion name="working" first="0.2" last="1.2" length="1" loop="0" />
			<add_motion name="disappear" first="1.2" last="1.5" length="0.3" loop="0" />
			<geometry name="icon" model="icon_money" local="1 0 0 0 1 0 0 0 1 -52 0 -0.5" />
		</text>
		<text name="income" model="text_box_48x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 960 205 139">
			<geometry name="icon" model="icon_income" local="1 0 0 0 1 0 0 0 1 -34 0 -0.5" />
		</text>
		<geometry name="income_track" model="income_track" local="1 0 0 0 1 0 0 0 1 920 180 139" />
		<geometry name="income_progress" model="income_bar" local="1 0 0 0 1 0 0 0 1 860 180 138" motion="bar_grow">
			<add_motion name="income" first="0" last="1" length="5" loop="0" />
		</geometry>
		<object name="line" local="1 0 0 0 1 0 0 0 1 0 0 140">
			<geometry name="time_icon" model="icon_time" local="1 0 0 0 1 0 0 0 1 702 150 -1" />
			<geometry name="gold" model="icon_gold" local="1 0 0 0 1 0 0 0 1 809 150 -1" />
			<geometry name="silver" model="icon_silver" local="1 0 0 0 1 0 0 0 1 809 150 -1" />
			<geometry name="bronze" model="icon_bronze" local="1 0 0 0 1 0 0 0 1 809 150 -1" />
			<text name="cur_time" model="text_box_80x32" font_id="0" alignment="cc" text="00:00" local="1 0 0 0 1 0 0 0 1 760 150 -1" />
			<text name="goal_time" model="text_box_80x32" font_id="0" alignment="cc" text="00:00" local="1 0 0 0 1 0 0 0 1 856 150 -1" />
			<!-- The medal line's marks rest clear: only their "_show" clips bring them in. -->
			<geometry name="plus" model="icon_mark" color="0 1 1 1" local="1 0 0 0 1 0 0 0 1 920 150 -1" motion="window_fade">
				<add_motion name="plus_show" first="0" last="0.25" length="0.25" loop="0" />
				<add_motion name="plus_hide" first="0.25" last="0.5" length="0.25" loop="0" />
			</geometry>
			<geometry name="minus" model="icon_alert" color="0 1 1 1" local="1 0 0 0 1 0 0 0 1 950 150 -1" motion="window_fade">
				<add_motion name="minus_show" first="0" last="0.25" length="0.25" loop="0" />
				<add_motion name="minus_hide" first="0.25" last="0.5" length="0.25" loop="0" />
			</geometry>
		</object>
		<object name="goal_1" local="1 0 0 0 1 0 0 0 1 840 115 139">
			
		</object>
		<object name="goal_2" local="1 0 0 0 1 0 0 0 1 840 85 139">
			
		</object>
		<object name="goal_3" local="1 0 0 0 1 0 0 0 1 840 55 139">
			
		</object>
		<button name="remove" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 740 22 139">
			<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="panel_remove" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
		</button>
		<button name="goals" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 842 22 139">
			<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="panel_goals" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
		</button>
		<button name="menu" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 944 22 139">
			<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="menu" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
		</button>
	</resource>
</scenes>
