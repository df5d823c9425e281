<scenes>
	<!-- The research lab: one button per research (named like its record; "hint" picks its popup), the points, the running research with its time and the finish button, the way back to the map; the four popup layouts. -->
	<resource name="research_lab" type="scene_resource">
		<object name="back" local="1 0 0 0 1 0 0 0 1 512 384 140">
			<geometry name="panel" model="panel_options" local="1.6 0 0 0 1.2 0 0 0 1 0 0 0" motion="window_fade">
				<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
				<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
				<geometry name="backing" model="panel_options" local="1 0 0 0 1 0 0 0 1 0 0 1" />
			</geometry>
			<text name="title" model="text_box_480x48" font_id="1" text_id="lab_title" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 240 -2" />
			<button name="hotel_button_1" model="btn_96x32" hint="hotel" local="1.5 0 0 0 3 0 0 0 1 -270 110 -2" motion="window_fade">
				<add_motion name="research_buy" first="0" last="0.25" length="0.25" loop="0" />
				<text name="label" model="text_box_80x24" font_id="0" text_id="hotel_button_1" alignment="cc" local="0.6667 0 0 0 0.3333 0 0 0 1 0 5 -1" />
				<text name="cost" model="text_box_48x32" font_id="0" alignment="cc" text="" local="0.6667 0 0 0 0.3333 0 0 0 1 7 -10 -1">
					<geometry name="icon" model="icon_research" local="1 0 0 0 1 0 0 0 1 -34 0 -0.5" />
				</text>
				<text name="done" model="text_box_80x24" font_id="0" text_id="lab_done" alignment="cc" visible="false" local="0.6667 0 0 0 0.3333 0 0 0 1 0 -10 -1" />
			</button>
			<button name="str_1" model="btn_96x32" hint="bonus" local="1.5 0 0 0 3 0 0 0 1 -90 110 -2" motion="window_fade">
				<add_motion name="research_buy" first="0" last="0.25" length="0.25" loop="0" />
				<text name="label" model="text_box_80x24" font_id="0" text_id="str_1" alignment="cc" local="0.6667 0 0 0 0.3333 0 0 0 1 0 5 -1" />
				<text name="cost" model="text_box_48x32" font_id="0" alignment="cc" text="" local="0.6667 0 0 0 0.3333 0 0 0 1 7 -10 -1">
					<geometry name="icon" model="icon_research" local="1 0 0 0 1 0 0 0 1 -34 0 -0.5" />
				</text>
				<text name="done" model="text_box_80x24" font_id="0" text_id="lab_done" alignment="cc" visible="false" local="0.6667 0 0 0 0.3333 0 0 0 1 0 -10 -1" />
			</button>
			<button name="mat_1" model="btn_96x32" hint="bonus" local="1.5 0 0 0 3 0 0 0 1 90 110 -2" motion="window_fade">
				<add_motion name="research_buy" first="0" last="0.25" length="0.25" loop="0" />
				<text name="label" model="text_box_80x24" font_id="0" text_id="mat_1" alignment="cc" local="0.6667 0 0 0 0.3333 0 0 0 1 0 5 -1" />
				<text name="cost" model="text_box_48x32" font_id="0" alignment="cc" text="" local="0.6667 0 0 0 0.3333 0 0 0 1 7 -10 -1">
					<geometry name="icon" model="icon_research" local="1 0 0 0 1 0 0 0 1 -34 0 -0.5" />
				</text>
				<text name="done" model="text_box_80x24" font_id="0" text_id="lab_done" alignment="cc" visible="false" local="0.6667 0 0 0 0.3333 0 0 0 1 0 -10 -1" />
			</button>
			<button name="mat_2" model="btn_96x32" hint="bonus" local="1.5 0 0 0 3 0 0 0 1 270 110 -2" motion="window_fade">
				<add_motion name="research_buy" first="0" last="0.25" length="0.25" loop="0" />
				<text name="label" model="text_box_80x24" font_id="0" text_id="mat_2" alignment="cc" local="0.6667 0 0 0 0.3333 0 0 0 1 0 5 -1" />
				<text name="cost" model="text_box_48x32" font_id="0" alignment="cc" text="" local="0.6667 0 0 0 0.3333 0 0 0 1 7 -10 -1">
					<geometry name="icon" model="icon_research" local="1 0 0 0 1 0 0 0 1 -34 0 -0.5" />
				</text>
				<text name="done" model="text_box_80x24" font_id="0" text_id="lab_done" alignment="cc" visible="false" local="0.6667 0 0 0 0.3333 0 0 0 1 0 -10 -1" />
			</button>
			<text name="rp_label" model="text_box_80x24" font_id="0" text_id="lab_points" alignment="cc" local="1 0 0 0 1 0 0 0 1 -300 -10 -2" />
			<text name="rp" model="text_box_48x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 -230 -10 -2" />
			<geometry name="rp_icon" model="icon_research" local="1 0 0 0 1 0 0 0 1 -198 -10 -2" />
			<text name="name" model="text_box_160x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 -60 -10 -2" />
			<object name="left" local="1 0 0 0 1 0 0 0 1 60 -10 -2">
				<text name="label" model="text_box_48x32" font_id="0" text_id="lab_left" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 0 0" />
			</object>
			<text name="time" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 120 -10 -2" />
			<geometry name="research_progress" model="icon_delivery" local="1 0 0 0 1 0 0 0 1 170 -10 -2" />
			<button name="back" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 0 -270 -2">
				<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="close" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			</button>
		</object>
		<button name="buy" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 800 374 130">
			<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="lab_finish" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
		</button>
		<object name="pictures" local="1 0 0 0 1 0 0 0 1 0 0 0">
			<geometry name="hotel_button_1" model="emblem_inn" local="1 0 0 0 1 0 0 0 1 382 374 130" />
			<geometry name="str_1" model="icon_workers" local="1 0 0 0 1 0 0 0 1 382 374 130" />
			<geometry name="mat_1" model="icon_materials" local="1 0 0 0 1 0 0 0 1 382 374 130" />
			<geometry name="mat_2" model="icon_materials" local="1 0 0 0 1 0 0 0 1 382 374 130" />
		</object>
		<object name="raiting_info" local="1 0 0 0 1 0 0 0 1 512 230 120">
			<geometry name="frame" model="criteria_panel" local="1.8 0 0 0 0.8 0 0 0 1 0 0 2" />
			<text name="name" model="text_box_160x28" font_id="0" alignment="lc" text="" local="1 0 0 0 1 0 0 0 1 -100 45 0" />
			<text name="desc" model="text_box_280x72" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 0 0 0" />
			<geometry name="cost_icon" model="icon_research" local="1 0 0 0 1 0 0 0 1 120 45 0" />
			<text name="cost" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 150 45 0" />
			<text name="text_time" model="text_box_48x32" font_id="0" text_id="lab_time" alignment="cc" local="1 0 0 0 1 0 0 0 1 -170 -50 0" />
			<text name="time" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 -115 -50 0" />
			<text name="research_process" model="text_box_100x28" font_id="0" text_id="lab_running" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -50 0" />
			<text name="another_research" model="text_box_160x28" font_id="0" text_id="lab_another" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -50 0" />
			<geometry name="bag_icon" model="icon_rating" local="1 0 0 0 1 0 0 0 1 142 -50 0" />
			<text name="bag" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 170 -50 0" />
		</object>
		<object name="hotel_info" local="1 0 0 0 1 0 0 0 1 512 230 120">
			<geometry name="frame" model="criteria_panel" local="1.8 0 0 0 0.8 0 0 0 1 0 0 2" />
			<text name="name" model="text_box_160x28" font_id="0" alignment="lc" text="" local="1 0 0 0 1 0 0 0 1 -100 45 0" />
			<text name="desc" model="text_box_280x72" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 0 0 0" />
			<geometry name="cost_icon" model="icon_research" local="1 0 0 0 1 0 0 0 1 120 45 0" />
			<text name="cost" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 150 45 0" />
			<text name="text_time" model="text_box_48x32" font_id="0" text_id="lab_time" alignment="cc" local="1 0 0 0 1 0 0 0 1 -170 -50 0" />
			<text name="time" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 -115 -50 0" />
			<text name="research_process" model="text_box_100x28" font_id="0" text_id="lab_running" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -50 0" />
			<text name="another_research" model="text_box_160x28" font_id="0" text_id="lab_another" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -50 0" />
			<geometry name="tourists_icon" model="icon_guests" local="1 0 0 0 1 0 0 0 1 86 -50 0" />
			<text name="tourists" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 115 -50 0" />
			<geometry name="income_icon" model="icon_income" local="1 0 0 0 1 0 0 0 1 140 -50 0" />
			<text name="income" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 170 -50 0" />
		</object>
		<object name="income_info" local="1 0 0 0 1 0 0 0 1 512 230 120">
			<geometry name="frame" model="criteria_panel" local="1.8 0 0 0 0.8 0 0 0 1 0 0 2" />
			<text name="name" model="text_box_160x28" font_id="0" alignment="lc" text="" local="1 0 0 0 1 0 0 0 1 -100 45 0" />
			<text name="desc" model="text_box_280x72" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 0 0 0" />
			<geometry name="cost_icon" model="icon_research" local="1 0 0 0 1 0 0 0 1 120 45 0" />
			<text name="cost" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 150 45 0" />
			<text name="text_time" model="text_box_48x32" font_id="0" text_id="lab_time" alignment="cc" local="1 0 0 0 1 0 0 0 1 -170 -50 0" />
			<text name="time" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 -115 -50 0" />
			<text name="research_process" model="text_box_100x28" font_id="0" text_id="lab_running" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -50 0" />
			<text name="another_research" model="text_box_160x28" font_id="0" text_id="lab_another" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -50 0" />
			<geometry name="income_icon" model="icon_income" local="1 0 0 0 1 0 0 0 1 142 -50 0" />
			<text name="income" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 170 -50 0" />
		</object>
		<object name="bonus_info" local="1 0 0 0 1 0 0 0 1 512 230 120">
			<geometry name="frame" model="criteria_panel" local="1.8 0 0 0 0.8 0 0 0 1 0 0 2" />
			<text name="name" model="text_box_160x28" font_id="0" alignment="lc" text="" local="1 0 0 0 1 0 0 0 1 -100 45 0" />
			<text name="desc" model="text_box_280x72" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 0 0 0" />
			<geometry name="cost_icon" model="icon_research" local="1 0 0 0 1 0 0 0 1 120 45 0" />
			<text name="cost" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 150 45 0" />
			<text name="text_time" model="text_box_48x32" font_id="0" text_id="lab_time" alignment="cc" local="1 0 0 0 1 0 0 0 1 -170 -50 0" />
			<text name="time" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 -115 -50 0" />
			<text name="research_process" model="text_box_100x28" font_id="0" text_id="lab_running" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -50 0" />
			<text name="another_research" model="text_box_160x28" font_id="0" text_id="lab_another" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -50 0" />
		</object>
		<!-- Behind the lab, the map dimmed: nothing behind reads as part of the lab. -->
		<geometry name="dim" model="quad" color="0.5 0 0 0" local="1024 0 0 0 768 0 0 0 1 512 384 142" />
	</resource>
	<!-- What a research item plays when bought; kept clear until then. -->
	<resource name="research_sfx" type="scene_resource">
		<geometry name="flash" model="btn_48x48" color="0 1 1 1" motion="ispy_flash">
			<add_motion name="research_buy" first="0" last="0.3" length="0.3" loop="0" />
		</geometry>
	</resource>
	<!-- The signs of an item: too few points (a warning), or enough to buy it (a price tag, not a tick: it is not done yet). -->
	<resource name="no_stars" type="scene_resource">
		<geometry name="sign" model="icon_alert" local="0.5 0 0 0 0.25 0 0 0 1 36 10 -3" />
	</resource>
	<resource name="no_stars_big" type="scene_resource">
		<geometry name="sign" model="icon_alert" local="0.5 0 0 0 0.25 0 0 0 1 36 10 -3" />
	</resource>
	<resource name="research_available_sfx" type="scene_resource">
		<geometry name="sign" model="icon_sale" local="0.5 0 0 0 0.25 0 0 0 1 36 10 -3" />
	</resource>
	<resource name="research_available_big_sfx" type="scene_resource">
		<geometry name="sign" model="icon_sale" local="0.5 0 0 0 0.25 0 0 0 1 36 10 -3" />
	</resource>
	<!-- Over the finish button: the points it costs; "bbox" gives the popup its size, no wider than the room the lab leaves it beside the button. -->
	<resource name="research_buy_bubble" type="scene_resource">
		<object name="research" local="1 0 0 0 1 0 0 0 1 0 0 0">
			<geometry name="frame" model="popup_back_112x32" local="1 0 0 0 1 0 0 0 1 0 0 1" />
			<geometry name="icon" model="icon_research" local="1 0 0 0 1 0 0 0 1 -36 0 0" />
			<text name="money" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 -4 0 0" />
			<geometry name="no_money" model="icon_alert" local="1 0 0 0 1 0 0 0 1 34 0 0" />
			<geometry name="bbox" model="popup_back_112x32" local="1 0 0 0 1 0 0 0 1 0 0 0" />
		</object>
	</resource>
</scenes>
