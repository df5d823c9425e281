<scenes>
	<!-- The world map's top panel: back to the main menu, four character slots, the wealth, the income, the time to 10 000 000, the research points and the research button among the bonus icons; "line/dollar/money" flashes a raised income. -->
	<resource name="global_panel" type="scene_resource">
		<geometry name="bar" model="global_bar" local="1 0 0 0 1 0 0 0 1 512 728 150" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
		</geometry>
		<button name="menu" model="btn_240x48" local="0.55 0 0 0 0.9 0 0 0 1 75 728 140">
			<text name="label" model="btn_240x48" font_id="0" alignment="cc" text_id="menu" local="1.8182 0 0 0 1.1111 0 0 0 1 0 0 -1" />
		</button>
		<object name="line">
			<object name="panel">
				<object name="character_1" local="0.6 0 0 0 0.6 0 0 0 1 195 728 140">
					<object name="dialog_helper" local="1 0 0 0 1 0 0 0 1 0 -80 0" />
				</object>
				<object name="character_2" local="0.6 0 0 0 0.6 0 0 0 1 255 728 140">
					<object name="dialog_helper" local="1 0 0 0 1 0 0 0 1 0 -80 0" />
				</object>
				<object name="character_3" local="0.6 0 0 0 0.6 0 0 0 1 315 728 140">
					<object name="dialog_helper" local="1 0 0 0 1 0 0 0 1 0 -80 0" />
				</object>
				<object name="character_4" local="0.6 0 0 0 0.6 0 0 0 1 375 728 140">
					<object name="dialog_helper" local="1 0 0 0 1 0 0 0 1 0 -80 0" />
				</object>
			</object>
			<geometry name="money_icon" model="coin" local="1 0 0 0 1 0 0 0 1 430 728 140">
				<text name="money" model="text_box_160x28" font_id="1" alignment="lc" local="1 0 0 0 1 0 0 0 1 100 0 -1" />
			</geometry>
			<text name="income_label" model="text_box_100x28" font_id="0" text_id="panel_income" alignment="cc" local="1 0 0 0 1 0 0 0 1 610 746 140" />
			<text name="income" model="text_box_100x28" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 610 712 140" />
			<text name="time_label" model="text_box_100x28" font_id="0" text_id="panel_time" alignment="cc" local="1 0 0 0 1 0 0 0 1 730 746 140" />
			<text name="time" model="text_box_100x28" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 730 712 140" />
			<text name="rp_label" model="text_box_100x28" font_id="0" text_id="panel_rp" alignment="cc" local="1 0 0 0 1 0 0 0 1 838 746 140" />
			<text name="research_points" model="text_box_100x28" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 838 712 140" />
			<object name="dollar" motion="income_flash">
				<add_motion name="map_income_sfx" first="0" last="2" length="2" loop="0" />
				<text name="money" model="text_box_100x28" font_id="39" alignment="cc" local="1 0 0 0 1 0 0 0 1 530 700 140" />
			</object>
			<object name="bonus">
				<button name="research" model="btn_240x48" local="0.55 0 0 0 0.9 0 0 0 1 950 728 140">
					<text name="label" model="btn_240x48" font_id="0" alignment="cc" text_id="panel_research" local="1.8182 0 0 0 1.1111 0 0 0 1 0 0 -1" />
				</button>
			</object>
		</object>
	</resource>
	<!-- The quest characters, placed on the panel's slots (child "line/chars"). -->
	<resource name="characters" type="scene_resource">
		<geometry name="assistant" model="q_avatar_96_2" />
	</resource>
	<!-- The assistant's speech bubbles: "common" where the scene puts it (levels, no slot), "common_r" beside a character on one of the first three slots; any click closes them. -->
	<resource name="common" type="scene_resource">
		<geometry name="back" model="bubble_back" local="1 0 0 0 1 0 0 0 1 512 600 60" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<text name="message" model="text_box_280x72" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
		</geometry>
	</resource>
	<resource name="common_r" type="scene_resource">
		<geometry name="back" model="bubble_back" local="1 0 0 0 1 0 0 0 1 170 -60 0" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<text name="message" model="text_box_280x72" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
		</geometry>
	</resource>
</scenes>
