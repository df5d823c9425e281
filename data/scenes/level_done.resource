<scenes>
	<!-- The level results: the medal (or "done"), five lines revealed one by one (income, medal bonus, research points, time, totals) and OK. The value texts sit at the top level and are moved into their lines when the window is built. -->
	<resource name="level_done" type="scene_resource">
		<!-- Its lower edge at the in-level panel's top, and over the main menu's title and welcome line: no text behind is cut by its edge. -->
		<geometry name="window_results" model="results_back" local="1 0 0 0 1 0 0 0 1 512 488 110" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<text name="title" model="text_box_480x48" font_id="1" text_id="results_title" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 185 -1" />
			<geometry name="gold" model="medal_gold" local="1 0 0 0 1 0 0 0 1 0 125 -1" />
			<geometry name="silver" model="medal_silver" local="1 0 0 0 1 0 0 0 1 0 125 -1" />
			<geometry name="bronze" model="medal_bronze" local="1 0 0 0 1 0 0 0 1 0 125 -1" />
			<geometry name="done" model="medal_none" local="1 0 0 0 1 0 0 0 1 0 125 -1" />
			<object name="line_1" local="1 0 0 0 1 0 0 0 1 0 70 -1" motion="results_line">
				<add_motion name="start" first="0" last="0.05" length="0.05" loop="0" />
				<add_motion name="show_1" first="0.05" last="0.35" length="0.3" loop="0" />
				<add_motion name="show_all" first="0.35" last="0.5" length="0.1" loop="0" />
				<text name="label" model="text_box_240x32" font_id="0" text_id="results_money" alignment="lc" local="1 0 0 0 1 0 0 0 1 -100 0 -1" />
				<geometry name="icon" model="icon_money" local="1 0 0 0 1 0 0 0 1 216 0 -1" />
			</object>
			<object name="line_2" local="1 0 0 0 1 0 0 0 1 0 35 -1" motion="results_line">
				<add_motion name="start" first="0" last="0.05" length="0.05" loop="0" />
				<add_motion name="show_2" first="0.05" last="0.35" length="0.3" loop="0" />
				<add_motion name="show_all" first="0.35" last="0.5" length="0.1" loop="0" />
				<text name="label" model="text_box_240x32" font_id="0" text_id="results_bonus" alignment="lc" local="1 0 0 0 1 0 0 0 1 -100 0 -1" />
				<geometry name="icon" model="icon_money" local="1 0 0 0 1 0 0 0 1 216 0 -1" />
			</object>
			<object name="line_3" local="1 0 0 0 1 0 0 0 1 0 0 -1" motion="results_line">
				<add_motion name="start" first="0" last="0.05" length="0.05" loop="0" />
				<add_motion name="show_3" first="0.05" last="0.35" length="0.3" loop="0" />
				<add_motion name="show_all" first="0.35" last="0.5" length="0.1" loop="0" />
				<text name="label" model="text_box_240x32" font_id="0" text_id="results_rp" alignment="lc" local="1 0 0 0 1 0 0 0 1 -100 0 -1" />
				<geometry name="icon" model="icon_research" local="1 0 0 0 1 0 0 0 1 216 0 -1" />
			</object>
			<object name="line_4" local="1 0 0 0 1 0 0 0 1 0 -35 -1" motion="results_line">
				<add_motion name="start" first="0" last="0.05" length="0.05" loop="0" />
				<add_motion name="show_4" first="0.05" last="0.35" length="0.3" loop="0" />
				<add_motion name="show_all" first="0.35" last="0.5" length="0.1" loop="0" />
				<text name="label" model="text_box_240x32" font_id="0" text_id="results_time" alignment="lc" local="1 0 0 0 1 0 0 0 1 -100 0 -1" />
				<geometry name="icon" model="icon_time" local="1 0 0 0 1 0 0 0 1 216 0 -1" />
			</object>
			<object name="line_5" local="1 0 0 0 1 0 0 0 1 0 -80 -1" motion="results_line">
				<add_motion name="start" first="0" last="0.05" length="0.05" loop="0" />
				<add_motion name="show_5" first="0.05" last="0.35" length="0.3" loop="0" />
				<add_motion name="show_all" first="0.35" last="0.5" length="0.1" loop="0" />
				<text name="label" model="text_box_240x32" font_id="1" text_id="results_sum" alignment="lc" local="1 0 0 0 1 0 0 0 1 -100 0 -1" />
				<geometry name="rp_icon" model="icon_research" local="1 0 0 0 1 0 0 0 1 94 0 -1" />
				<geometry name="money_icon" model="icon_money" local="1 0 0 0 1 0 0 0 1 216 0 -1" />
			</object>
			<button name="ok" model="btn_240x48" local="1 0 0 0 1 0 0 0 1 0 -170 -1">
				<text name="label" model="btn_240x48" font_id="0" alignment="cc" text_id="ok" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			</button>
		</geometry>
		<text name="money" model="text_box_100x28" font_id="0" alignment="rc" local="1 0 0 0 1 0 0 0 1 660 558 108" />
		<text name="bonus" model="text_box_100x28" font_id="39" alignment="rc" local="1 0 0 0 1 0 0 0 1 660 523 108" />
		<text name="rp" model="text_box_100x28" font_id="0" alignment="rc" local="1 0 0 0 1 0 0 0 1 660 488 108" />
		<text name="time" model="text_box_100x28" font_id="0" alignment="rc" local="1 0 0 0 1 0 0 0 1 660 453 108" />
		<text name="rp_sum" model="text_box_100x28" font_id="1" alignment="rc" local="1 0 0 0 1 0 0 0 1 540 408 108" />
		<text name="money_sum" model="text_box_100x28" font_id="1" alignment="rc" local="1 0 0 0 1 0 0 0 1 660 408 108" />
		<!-- Behind the panel, the screen dimmed: nothing behind reads as part of the window. -->
		<geometry name="dim" model="quad" color="0.5 0 0 0" local="1024 0 0 0 768 0 0 0 1 512 384 112" />
	</resource>
</scenes>
