<scenes>
	<!-- The goals window: a row per goal with its text, then the medal times with what each result earns in money and points; "blank" covers the awards when a script hides them. Two panel layers, so nothing behind shows through. -->
	<resource name="window_goals" type="scene_resource">
		<!-- Its lower edge at the in-level panel's top, and over the main menu's title and welcome line: no text behind is cut by its edge. -->
		<geometry name="window_goal" model="panel_options" local="1 0 0 0 1 0 0 0 1 512 488 105" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<geometry name="backing" model="panel_options" local="1 0 0 0 1 0 0 0 1 0 0 1" />
			<text name="title" model="text_box_480x48" font_id="1" alignment="cc" text_id="goals_title" local="1 0 0 0 1 0 0 0 1 0 220 -1" />
			<object name="task_1" local="1 0 0 0 1 0 0 0 1 0 150 -1">
				<text name="goal" model="text_box_240x32" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 -100 0 -1" />
				<object name="goal_icon" local="1 0 0 0 1 0 0 0 1 85 0 0">
					<geometry name="goal_done_check" model="icon_mark" local="1 0 0 0 1 0 0 0 1 90 0 -2" />
					<text name="cur" model="text_box_48x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 -22 0 -1" />
					<text name="slash" model="text_box_48x32" font_id="0" alignment="cc" text="/" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
					<text name="need" model="text_box_48x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 22 0 -1" />
					<text name="long_cur" model="text_box_80x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 -16 0 -1" />
					<text name="long_slash" model="text_box_48x32" font_id="0" alignment="cc" text="/" local="1 0 0 0 1 0 0 0 1 22 0 -1" />
					<text name="long_need" model="text_box_80x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 60 0 -1" />
					<object name="star_1" local="1 0 0 0 1 0 0 0 1 118 0 -2">
						<geometry name="star" model="bld_star" local="1 0 0 0 1 0 0 0 1 0 0 0" />
					</object>
					<object name="star_2" local="1 0 0 0 1 0 0 0 1 118 0 -2">
						<geometry name="star" model="bld_star" local="1 0 0 0 1 0 0 0 1 -5 0 0" />
						<geometry name="star" model="bld_star" local="1 0 0 0 1 0 0 0 1 5 0 0" />
					</object>
					<object name="star_3" local="1 0 0 0 1 0 0 0 1 116 0 -2">
						<geometry name="star" model="bld_star" local="1 0 0 0 1 0 0 0 1 -10 0 0" />
						<geometry name="star" model="bld_star" local="1 0 0 0 1 0 0 0 1 0 0 0" />
						<geometry name="star" model="bld_star" local="1 0 0 0 1 0 0 0 1 10 0 0" />
					</object>
					<geometry name="tourist" model="icon_guests" local="1 0 0 0 1 0 0 0 1 -74 0 -2" />
					<geometry name="money" model="icon_money" local="1 0 0 0 1 0 0 0 1 -74 0 -2" />
					<geometry name="lighthouse" model="icon_lighthouse" local="1 0 0 0 1 0 0 0 1 -74 0 -2" />
				</object>
			</object>
			<object name="task_2" local="1 0 0 0 1 0 0 0 1 0 95 -1">
				<text name="goal" model="text_box_240x32" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 -100 0 -1" />
				<object name="goal_icon" local="1 0 0 0 1 0 0 0 1 85 0 0">
					<geometry name="goal_done_check" model="icon_mark" local="1 0 0 0 1 0 0 0 1 90 0 -2" />
					<text name="cur" model="text_box_48x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 -22 0 -1" />
					<text name="slash" model="text_box_48x32" font_id="0" alignment="cc" text="/" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
					<text name="need" model="text_box_48x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 22 0 -1" />
					<text name="long_cur" model="text_box_80x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 -16 0 -1" />
					<text name="long_slash" model="text_box_48x32" font_id="0" alignment="cc" text="/" local="1 0 0 0 1 0 0 0 1 22 0 -1" />
					<text name="long_need" model="text_box_80x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 60 0 -1" />
					<object name="star_1" local="1 0 0 0 1 0 0 0 1 118 0 -2">
						<geometry name="star" model="bld_star" local="1 0 0 0 1 0 0 0 1 0 0 0" />
					</object>
					<object name="star_2" local="1 0 0 0 1 0 0 0 1 118 0 -2">
						<geometry name="star" model="bld_star" local="1 0 0 0 1 0 0 0 1 -5 0 0" />
						<geometry name="star" model="bld_star" local="1 0 0 0 1 0 0 0 1 5 0 0" />
					</object>
					<object name="star_3" local="1 0 0 0 1 0 0 0 1 116 0 -2">
						<geometry name="star" model="bld_star" local="1 0 0 0 1 0 0 0 1 -10 0 0" />
						<geometry name="star" model="bld_star" local="1 0 0 0 1 0 0 0 1 0 0 0" />
						<geometry name="star" model="bld_star" local="1 0 0 0 1 0 0 0 1 10 0 0" />
					</object>
					<geometry name="tourist" model="icon_guests" local="1 0 0 0 1 0 0 0 1 -74 0 -2" />
					<geometry name="money" model="icon_money" local="1 0 0 0 1 0 0 0 1 -74 0 -2" />
					<geometry name="lighthouse" model="icon_lighthouse" local="1 0 0 0 1 0 0 0 1 -74 0 -2" />
				</object>
			</object>
			<object name="task_3" local="1 0 0 0 1 0 0 0 1 0 40 -1">
				<text name="goal" model="text_box_240x32" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 -100 0 -1" />
				<object name="goal_icon" local="1 0 0 0 1 0 0 0 1 85 0 0">
					<geometry name="goal_done_check" model="icon_mark" local="1 0 0 0 1 0 0 0 1 90 0 -2" />
					<text name="cur" model="text_box_48x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 -22 0 -1" />
					<text name="slash" model="text_box_48x32" font_id="0" alignment="cc" text="/" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
					<text name="need" model="text_box_48x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 22 0 -1" />
					<text name="long_cur" model="text_box_80x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 -16 0 -1" />
					<text name="long_slash" model="text_box_48x32" font_id="0" alignment="cc" text="/" local="1 0 0 0 1 0 0 0 1 22 0 -1" />
					<text name="long_need" model="text_box_80x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 60 0 -1" />
					<object name="star_1" local="1 0 0 0 1 0 0 0 1 118 0 -2">
						<geometry name="star" model="bld_star" local="1 0 0 0 1 0 0 0 1 0 0 0" />
					</object>
					<object name="star_2" local="1 0 0 0 1 0 0 0 1 118 0 -2">
						<geometry name="star" model="bld_star" local="1 0 0 0 1 0 0 0 1 -5 0 0" />
						<geometry name="star" model="bld_star" local="1 0 0 0 1 0 0 0 1 5 0 0" />
					</object>
					<object name="star_3" local="1 0 0 0 1 0 0 0 1 116 0 -2">
						<geometry name="star" model="bld_star" local="1 0 0 0 1 0 0 0 1 -10 0 0" />
						<geometry name="star" model="bld_star" local="1 0 0 0 1 0 0 0 1 0 0 0" />
						<geometry name="star" model="bld_star" local="1 0 0 0 1 0 0 0 1 10 0 0" />
					</object>
					<geometry name="tourist" model="icon_guests" local="1 0 0 0 1 0 0 0 1 -74 0 -2" />
					<geometry name="money" model="icon_money" local="1 0 0 0 1 0 0 0 1 -74 0 -2" />
					<geometry name="lighthouse" model="icon_lighthouse" local="1 0 0 0 1 0 0 0 1 -74 0 -2" />
				</object>
			</object>
			<geometry name="gold_icon" model="icon_gold" local="1 0 0 0 1 0 0 0 1 -204 -40 -1" />
			<text name="gold_time" model="text_box_80x32" font_id="0" alignment="cc" text="00:00" local="1 0 0 0 1 0 0 0 1 -120 -40 -1" />
			<text name="gold_money" model="text_box_80x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 20 -40 -1" />
			<text name="gold_rp" model="text_box_80x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 150 -40 -1" />
			<geometry name="silver_icon" model="icon_silver" local="1 0 0 0 1 0 0 0 1 -204 -80 -1" />
			<text name="silver_time" model="text_box_80x32" font_id="0" alignment="cc" text="00:00" local="1 0 0 0 1 0 0 0 1 -120 -80 -1" />
			<text name="silver_money" model="text_box_80x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 20 -80 -1" />
			<text name="silver_rp" model="text_box_80x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 150 -80 -1" />
			<geometry name="bronze_icon" model="icon_bronze" local="1 0 0 0 1 0 0 0 1 -204 -120 -1" />
			<text name="bronze_time" model="text_box_80x32" font_id="0" alignment="cc" text="00:00" local="1 0 0 0 1 0 0 0 1 -120 -120 -1" />
			<text name="bronze_money" model="text_box_80x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 20 -120 -1" />
			<text name="bronze_rp" model="text_box_80x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 150 -120 -1" />
			<text name="common_label" model="text_box_160x32" font_id="0" alignment="cc" text_id="goals_common" local="1 0 0 0 1 0 0 0 1 -160 -160 -1" />
			<text name="common_money" model="text_box_80x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 20 -160 -1" />
			<text name="common_rp" model="text_box_80x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 150 -160 -1" />
			<geometry name="time_icon" model="icon_time" local="1 0 0 0 1 0 0 0 1 -154 0 -1" />
			<text name="time_label" model="text_box_80x32" font_id="0" alignment="cc" text_id="goals_time" local="1 0 0 0 1 0 0 0 1 -120 0 -1" />
			<geometry name="money_icon" model="icon_money" local="1 0 0 0 1 0 0 0 1 -20 0 -1" />
			<text name="money_label" model="text_box_80x32" font_id="0" alignment="cc" text_id="goals_money" local="1 0 0 0 1 0 0 0 1 20 0 -1" />
			<geometry name="rp_icon" model="icon_research" local="1 0 0 0 1 0 0 0 1 112 0 -1" />
			<text name="rp_label" model="text_box_80x32" font_id="0" alignment="cc" text_id="goals_points" local="1 0 0 0 1 0 0 0 1 150 0 -1" />
			<geometry name="blank" model="panel_options" local="0.6458 0 0 0 0.3654 0 0 0 1 85 -100 -3" visible="false" />
			<button name="ok" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 0 -215 -1">
				<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="ok" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			</button>
		</geometry>
		<!-- Behind the panel, the screen dimmed: nothing behind reads as part of the window. -->
		<geometry name="dim" model="quad" color="0.5 0 0 0" local="1024 0 0 0 768 0 0 0 1 512 384 107" />
	</resource>
</scenes>
