<scenes>
	<!-- The card game the demo quest opens: four cards in two pairs on a panel, skip and menu below. A card's face is its same-named child with the property "card". -->
	<resource name="cards_1" type="scene_resource">
		<geometry name="back" model="panel_options" local="1.2 0 0 0 1.1 0 0 0 1 512 384 100" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<geometry name="backing" model="panel_options" local="1 0 0 0 1 0 0 0 1 0 0 1" />
			<object name="interface" local="0.8333 0 0 0 0.9091 0 0 0 1 0 0 0">
				<button name="skip" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 -60 -150 -2">
					<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="skip" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				</button>
				<button name="menu" model="btn_96x32" local="1 0 0 0 1 0 0 0 1 60 -150 -2">
					<text name="label" model="btn_96x32" font_id="0" alignment="cc" text_id="menu" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				</button>
			</object>
		</geometry>
		<geometry name="card_11" model="btn_96x32" local="1 0 0 0 2.5 0 0 0 1 392 430 96" motion="card_back">
			<add_motion name="turn_1" first="0" last="0.3" length="0.3" loop="0" />
			<add_motion name="turn_2" first="0.3" last="0.6" length="0.3" loop="0" />
			<add_motion name="hide" first="0.6" last="0.9" length="0.3" loop="0" />
			<text name="card_11" model="text_box_48x32" color="0 1 1 1" font_id="1" alignment="cc" text="A" card="a" local="1 0 0 0 0.4 0 0 0 1 0 0 -1" motion="card_face">
				<add_motion name="turn_1" first="0" last="0.3" length="0.3" loop="0" />
				<add_motion name="turn_2" first="0.3" last="0.6" length="0.3" loop="0" />
				<add_motion name="hide" first="0.6" last="0.9" length="0.3" loop="0" />
			</text>
		</geometry>
		<geometry name="card_12" model="btn_96x32" local="1 0 0 0 2.5 0 0 0 1 472 430 96" motion="card_back">
			<add_motion name="turn_1" first="0" last="0.3" length="0.3" loop="0" />
			<add_motion name="turn_2" first="0.3" last="0.6" length="0.3" loop="0" />
			<add_motion name="hide" first="0.6" last="0.9" length="0.3" loop="0" />
			<text name="card_12" model="text_box_48x32" color="0 1 1 1" font_id="1" alignment="cc" text="B" card="b" local="1 0 0 0 0.4 0 0 0 1 0 0 -1" motion="card_face">
				<add_motion name="turn_1" first="0" last="0.3" length="0.3" loop="0" />
				<add_motion name="turn_2" first="0.3" last="0.6" length="0.3" loop="0" />
				<add_motion name="hide" first="0.6" last="0.9" length="0.3" loop="0" />
			</text>
		</geometry>
		<geometry name="card_21" model="btn_96x32" local="1 0 0 0 2.5 0 0 0 1 552 430 96" motion="card_back">
			<add_motion name="turn_1" first="0" last="0.3" length="0.3" loop="0" />
			<add_motion name="turn_2" first="0.3" last="0.6" length="0.3" loop="0" />
			<add_motion name="hide" first="0.6" last="0.9" length="0.3" loop="0" />
			<text name="card_21" model="text_box_48x32" color="0 1 1 1" font_id="1" alignment="cc" text="A" card="a" local="1 0 0 0 0.4 0 0 0 1 0 0 -1" motion="card_face">
				<add_motion name="turn_1" first="0" last="0.3" length="0.3" loop="0" />
				<add_motion name="turn_2" first="0.3" last="0.6" length="0.3" loop="0" />
				<add_motion name="hide" first="0.6" last="0.9" length="0.3" loop="0" />
			</text>
		</geometry>
		<geometry name="card_22" model="btn_96x32" local="1 0 0 0 2.5 0 0 0 1 632 430 96" motion="card_back">
			<add_motion name="turn_1" first="0" last="0.3" length="0.3" loop="0" />
			<add_motion name="turn_2" first="0.3" last="0.6" length="0.3" loop="0" />
			<add_motion name="hide" first="0.6" last="0.9" length="0.3" loop="0" />
			<text name="card_22" model="text_box_48x32" color="0 1 1 1" font_id="1" alignment="cc" text="B" card="b" local="1 0 0 0 0.4 0 0 0 1 0 0 -1" motion="card_face">
				<add_motion name="turn_1" first="0" last="0.3" length="0.3" loop="0" />
				<add_motion name="turn_2" first="0.3" last="0.6" length="0.3" loop="0" />
				<add_motion name="hide" first="0.6" last="0.9" length="0.3" loop="0" />
			</text>
		</geometry>
	</resource>
	<!-- The effect every card gets: nothing to show in the demo. -->
	<resource name="minigame_1_sfx" type="scene_resource">
	</resource>
	<!-- The hidden-object game of location2's lighthouse: a shell, a key and a star hidden in the picture, their slots in the inventory below. -->
	<resource name="ispy_1" type="scene_resource">
		<geometry name="back" model="panel_options" local="1.2 0 0 0 1.1 0 0 0 1 512 384 100" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<geometry name="backing" model="panel_options" local="1 0 0 0 1 0 0 0 1 0 0 1" />
			<geometry name="shell" model="icon_gold" local="0.8333 0 0 0 0.9091 0 0 0 1 -150 60 -2" />
			<geometry name="key" model="icon_silver" local="0.8333 0 0 0 0.9091 0 0 0 1 20 100 -2" />
			<geometry name="star" model="icon_bronze" local="0.8333 0 0 0 0.9091 0 0 0 1 150 20 -2" />
			<object name="interface" local="0.8333 0 0 0 0.9091 0 0 0 1 0 0 0">
				<object name="inventory" local="1 0 0 0 1 0 0 0 1 0 -80 -3">
					<object name="shell" local="1 0 0 0 1 0 0 0 1 -100 0 0">
						<geometry name="contour" model="btn_48x48" local="1 0 0 0 1 0 0 0 1 0 0 0" />
						<geometry name="item" model="icon_gold" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
					</object>
					<object name="key" local="1 0 0 0 1 0 0 0 1 0 0 0">
						<geometry name="contour" model="btn_48x48" local="1 0 0 0 1 0 0 0 1 0 0 0" />
						<geometry name="item" model="icon_silver" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
					</object>
					<object name="star" local="1 0 0 0 1 0 0 0 1 100 0 0">
						<geometry name="contour" model="btn_48x48" local="1 0 0 0 1 0 0 0 1 0 0 0" />
						<geometry name="item" model="icon_bronze" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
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
	</resource>
	<!-- What a found object flashes. -->
	<resource name="ispy_sfx" type="scene_resource">
		<geometry name="flash" model="btn_48x48" color="0 1 1 1" motion="ispy_flash">
			<add_motion name="ispy_sfx" first="0" last="0.3" length="0.3" loop="0" />
		</geometry>
	</resource>
</scenes>
