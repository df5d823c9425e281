<scenes>
	<!-- The main menu: the back with the menu buttons and their clips (only buttons the game answers: the menu leaves out the bindings of the ones the scene lacks), the greeting and the players button, the store button, the player's picture and name, all at the back (z 190 to 195) so that the players window and the message boxes come in front. -->
	<resource name="mainmenu" type="scene_resource">
		<geometry name="main_menu_back" model="menu_back" local="1 0 0 0 1 0 0 0 1 512 384 195" motion="main_menu">
			<add_motion name="appear" first="0" last="0.3" length="0.3" loop="0" />
			<add_motion name="disappear" first="0.3" last="0.6" length="0.3" loop="0" />
			<add_motion name="working" first="0.7" last="1.7" length="1" loop="1" />
			<add_motion name="start" first="1.7" last="2" length="0.3" loop="0" />
			<add_motion name="game_start" first="2" last="2.5" length="0.5" loop="0" />
			<button name="start" model="btn_240x48" local="1 0 0 0 1 0 0 0 1 0 90 -1">
				<text name="label" model="btn_240x48" font_id="0" alignment="cc" text_id="menu_start" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			</button>
			<button name="options" model="btn_240x48" local="1 0 0 0 1 0 0 0 1 0 30 -1">
				<text name="label" model="btn_240x48" font_id="0" alignment="cc" text_id="menu_options" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			</button>
			<button name="credits" model="btn_240x48" local="1 0 0 0 1 0 0 0 1 0 -30 -1">
				<text name="label" model="btn_240x48" font_id="0" alignment="cc" text_id="menu_credits" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			</button>
			<button name="quit" model="btn_240x48" local="1 0 0 0 1 0 0 0 1 0 -90 -1">
				<text name="label" model="btn_240x48" font_id="0" alignment="cc" text_id="menu_quit" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			</button>
		</geometry>
		<!-- The game's name over the sky, on a band of its own so that it reads. -->
		<geometry name="title_back" model="text_box_480x48" local="1 0 0 0 1.25 0 0 0 1 512 718 192">
			<text name="title" model="text_box_480x48" font_id="1" alignment="cc" text_id="game_title" local="1 0 0 0 0.8 0 0 0 1 0 0 -1" />
		</geometry>
		<object name="text_parent" local="1 0 0 0 1 0 0 0 1 512 640 190">
			<text name="text_profile_welcome" model="text_box_480x48" font_id="1" alignment="cc" color="1 0.05 0.12 0.3" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			<button name="text_profile_select" model="btn_240x48" local="1 0 0 0 1 0 0 0 1 0 -56 -1">
				<text name="label" model="btn_240x48" font_id="0" alignment="cc" text_id="menu_players" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			</button>
		</object>
		<button name="appstore" model="btn_240x48" local="1 0 0 0 1 0 0 0 1 870 60 190">
			<text name="label" model="btn_240x48" font_id="0" alignment="cc" text_id="menu_store" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
		</button>
		<icon_switcher name="logo" local="1 0 0 0 1 0 0 0 1 130 630 190">
			<geometry name="logo_1" model="q_avatar_96_1" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			<geometry name="logo_2" model="q_avatar_96_2" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			<geometry name="logo_3" model="q_avatar_96_3" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
		</icon_switcher>
		<!-- The sign of the player's avatar at the picture's corner: the menu plays "show_male" or "show_female" for the player; at rest it is female's. -->
		<geometry name="sex_female" model="icon_female" local="1 0 0 0 1 0 0 0 1 178 594 189" motion="window_fade">
			<add_motion name="show_female" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="show_male" first="0.25" last="0.5" length="0.25" loop="0" />
		</geometry>
		<geometry name="sex_male" model="icon_male" color="0 1 1 1" local="1 0 0 0 1 0 0 0 1 178 594 189" motion="window_fade">
			<add_motion name="show_male" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="show_female" first="0.25" last="0.5" length="0.25" loop="0" />
		</geometry>
		<text name="name" model="btn_240x48" font_id="0" alignment="cc" color="1 0.05 0.12 0.3" local="1 0 0 0 1 0 0 0 1 130 540 190" />
	</resource>
</scenes>
