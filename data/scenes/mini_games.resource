<scenes>
	<!-- The card game the demo quest opens: its title and what to do above four cards in two pairs on a panel, skip and menu below; the last pair found brings "done" in while the window's "win" plays, and it stays until the window goes. A card's face is its same-named child with the property "card": a drink or a flower. -->
	<resource name="cards_1" type="scene_resource">
		<geometry name="back" model="panel_options" local="1.2 0 0 0 1.1 0 0 0 1 512 384 100" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<geometry name="backing" model="panel_options" local="1 0 0 0 1 0 0 0 1 0 0 1" />
			<text name="title" model="text_box_480x48" font_id="1" alignment="cc" text_id="cards_title" local="0.8333 0 0 0 0.9091 0 0 0 1 0 210 -1" />
			<text name="what_to_do" model="text_box_480x48" font_id="0" alignment="cc" text_id="cards_what_to_do" local="0.8333 0 0 0 0.9091 0 0 0 1 0 160 -1" />
			<text name="done" model="text_box_480x48" font_id="1" alignment="cc" text_id="cards_done" color="0 1 1 1" local="0.8333 0 0 0 0.9091 0 0 0 1 0 -50 -1" motion="logo_fade">
				<add_motion name="win" first="0" last="2" length="2" loop="0" />
			</text>
			<object name="interface" local="0.8333 0 0 0 0.9091 0 0 0 1 0 0 0">
				<button name="skip" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 -60 -150 -2">
					<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="skip" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				</button>
				<button name="menu" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 60 -150 -2">
					<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="menu" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				</button>
			</object>
		</geometry>
		<geometry name="card_11" model="btn_96x32" local="1 0 0 0 2.5 0 0 0 1 356 430 96" motion="card_back">
			<add_motion name="turn_1" first="0" last="0.3" length="0.3" loop="0" />
			<add_motion name="turn_2" first="0.3" last="0.6" length="0.3" loop="0" />
			<add_motion name="hide" first="0.6" last="0.9" length="0.3" loop="0" />
			<geometry name="card_11" model="card_drink" card="a" color="0 1 1 1" local="1 0 0 0 0.4 0 0 0 1 0 0 -1" motion="card_face">
				<add_motion name="turn_1" first="0" last="0.3" length="0.3" loop="0" />
				<add_motion name="turn_2" first="0.3" last="0.6" length="0.3" loop="0" />
				<add_motion name="hide" first="0.6" last="0.9" length="0.3" loop="0" />
			</geometry>
		</geometry>
		<geometry name="card_12" model="btn_96x32" local="1 0 0 0 2.5 0 0 0 1 460 430 96" motion="card_back">
			<add_motion name="turn_1" first="0" last="0.3" length="0.3" loop="0" />
			<add_motion name="turn_2" first="0.3" last="0.6" length="0.3" loop="0" />
			<add_motion name="hide" first="0.6" last="0.9" length="0.3" loop="0" />
			<geometry name="card_12" model="card_flower" card="b" color="0 1 1 1" local="1 0 0 0 0.4 0 0 0 1 0 0 -1" motion="card_face">
				<add_motion name="turn_1" first="0" last="0.3" length="0.3" loop="0" />
				<add_motion name="turn_2" first="0.3" last="0.6" length="0.3" loop="0" />
				<add_motion name="hide" first="0.6" last="0.9" length="0.3" loop="0" />
			</geometry>
		</geometry>
		<geometry name="card_21" model="btn_96x32" local="1 0 0 0 2.5 0 0 0 1 564 430 96" motion="card_back">
			<add_motion name="turn_1" first="0" last="0.3" length="0.3" loop="0" />
			<add_motion name="turn_2" first="0.3" last="0.6" length="0.3" loop="0" />
			<add_motion name="hide" first="0.6" last="0.9" length="0.3" loop="0" />
			<geometry name="card_21" model="card_drink" card="a" color="0 1 1 1" local="1 0 0 0 0.4 0 0 0 1 0 0 -1" motion="card_face">
				<add_motion name="turn_1" first="0" last="0.3" length="0.3" loop="0" />
				<add_motion name="turn_2" first="0.3" last="0.6" length="0.3" loop="0" />
				<add_motion name="hide" first="0.6" last="0.9" length="0.3" loop="0" />
			</geometry>
		</geometry>
		<geometry name="card_22" model="btn_96x32" local="1 0 0 0 2.5 0 0 0 1 668 430 96" motion="card_back">
			<add_motion name="turn_1" first="0" last="0.3" length="0.3" loop="0" />
			<add_motion name="turn_2" first="0.3" last="0.6" length="0.3" loop="0" />
			<add_motion name="hide" first="0.6" last="0.9" length="0.3" loop="0" />
			<geometry name="card_22" model="card_flower" card="b" color="0 1 1 1" local="1 0 0 0 0.4 0 0 0 1 0 0 -1" motion="card_face">
				<add_motion name="turn_1" first="0" last="0.3" length="0.3" loop="0" />
				<add_motion name="turn_2" first="0.3" last="0.6" length="0.3" loop="0" />
				<add_motion name="hide" first="0.6" last="0.9" length="0.3" loop="0" />
			</geometry>
		</geometry>
		<!-- Behind the panel, the screen dimmed: nothing behind reads as part of the window. -->
		<geometry name="dim" model="quad" color="0.5 0 0 0" local="1024 0 0 0 768 0 0 0 1 512 384 102" />
	</resource>
	<!-- The effect every card gets: nothing to show in the demo. -->
	<resource name="minigame_1_sfx" type="scene_resource">
	</resource>
	<!-- The hidden-object game of location2's lighthouse: a shell, a key and a star hidden among the things of a beach picture, the line saying what to find above it, their slots in the inventory below. -->
	<resource name="ispy_1" type="scene_resource">
		<!-- Its lower edge at the in-level panel's top, and over the main menu's title and welcome line: no text behind is cut by its edge. -->
		<geometry name="back" model="panel_options" local="1 0 0 0 1 0 0 0 1 512 488 100" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<geometry name="backing" model="panel_options" local="1 0 0 0 1 0 0 0 1 0 0 1" />
			<text name="find" model="text_box_480x48" local="1 0 0 0 0.9091 0 0 0 1 0 222 -1" font_id="0" alignment="cc" text_id="ispy_find" />
			<geometry name="picture" model="beach_picture" local="1 0 0 0 0.9091 0 0 0 1 0 90 -1" filter="true" />
			<object name="things" local="1 0 0 0 1 0 0 0 1 0 0 0">
				<geometry name="palm" model="beach_palm" local="1 0 0 0 0.9091 0 0 0 1 -178 70 -1.5" />
				<geometry name="umbrella" model="beach_umbrella" local="1 0 0 0 0.9091 0 0 0 1 -30 66 -1.5" />
				<geometry name="crab" model="beach_crab" local="1 0 0 0 0.9091 0 0 0 1 105 6 -1.5" />
				<geometry name="fish" model="beach_fish" local="1 0 0 0 0.9091 0 0 0 1 -70 146 -1.5" />
				<geometry name="turtle" model="beach_turtle" local="1 0 0 0 0.9091 0 0 0 1 128 136 -1.5" />
				<geometry name="ball" model="beach_ball" local="1 0 0 0 0.9091 0 0 0 1 -98 20 -1.5" />
				<geometry name="glasses" model="beach_glasses" local="1 0 0 0 0.9091 0 0 0 1 8 0 -1.5" />
				<geometry name="melon" model="beach_melon" local="1 0 0 0 0.9091 0 0 0 1 182 10 -1.5" />
				<geometry name="flower" model="beach_flower" local="1 0 0 0 0.9091 0 0 0 1 -190 0 -1.5" />
				<geometry name="coconut" model="beach_coconut" local="1 0 0 0 0.9091 0 0 0 1 -140 80 -1.5" />
				<geometry name="bucket" model="beach_bucket" local="1 0 0 0 0.9091 0 0 0 1 40 80 -1.5" />
				<geometry name="sandal" model="beach_sandal" local="1 0 0 0 0.9091 0 0 0 1 -40 10 -1.5" />
			</object>
			<geometry name="shell" model="find_shell" local="1 0 0 0 0.9091 0 0 0 1 -148 14 -2" />
			<geometry name="key" model="find_key" local="1 0 0 0 0.9091 0 0 0 1 66 34 -2" />
			<geometry name="star" model="find_star" local="1 0 0 0 0.9091 0 0 0 1 150 76 -2" />
			<object name="interface" local="1 0 0 0 0.9091 0 0 0 1 0 0 0">
				<object name="inventory" local="1 0 0 0 1 0 0 0 1 0 -80 -3">
					<object name="shell" local="1 0 0 0 1 0 0 0 1 -100 0 0">
						<geometry name="contour" model="find_shell_grey" local="1 0 0 0 1 0 0 0 1 0 0 0" />
						<geometry name="item" model="find_shell" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
					</object>
					<object name="key" local="1 0 0 0 1 0 0 0 1 0 0 0">
						<geometry name="contour" model="find_key_grey" local="1 0 0 0 1 0 0 0 1 0 0 0" />
						<geometry name="item" model="find_key" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
					</object>
					<object name="star" local="1 0 0 0 1 0 0 0 1 100 0 0">
						<geometry name="contour" model="find_star_grey" local="1 0 0 0 1 0 0 0 1 0 0 0" />
						<geometry name="item" model="find_star" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
					</object>
				</object>
				<button name="skip" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 -60 -150 -2">
					<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="skip" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				</button>
				<button name="menu" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 60 -150 -2">
					<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="menu" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				</button>
			</object>
		</geometry>
		<!-- Behind the panel, the screen dimmed: nothing behind reads as part of the window. -->
		<geometry name="dim" model="quad" color="0.5 0 0 0" local="1024 0 0 0 768 0 0 0 1 512 384 102" />
	</resource>
	<!-- What a found object flashes. -->
	<resource name="ispy_sfx" type="scene_resource">
		<geometry name="flash" model="btn_48x48" color="0 1 1 1" motion="ispy_flash">
			<add_motion name="ispy_sfx" first="0" last="0.3" length="0.3" loop="0" />
		</geometry>
	</resource>
</scenes>
