<scenes>
	<!-- The dialogs: a panel (two layers, so that nothing behind shows through) that fades in and out, low enough to leave the map's buttons whole, a portrait with the "start" and "wave" clips, and one speaker per text line kind, each fading its line in ("show") and out ("hide"). -->
	<resource name="intro" type="scene_resource">
		<geometry name="panel" model="panel_options" local="1 0 0 0 0.4 0 0 0 1 512 125 100" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<geometry name="backing" model="panel_options" local="1 0 0 0 1 0 0 0 1 0 0 1" />
		</geometry>
		<geometry name="portrait" model="btn_48x48" local="1 0 0 0 1 0 0 0 1 320 125 99" motion="window_fade">
			<add_motion name="start" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="wave" first="0" last="0.5" length="1" loop="0" />
		</geometry>
		<geometry name="speaker_a" model="btn_240x48" color="0 1 1 1" local="1.8 0 0 0 1 0 0 0 1 512 155 99" motion="window_fade">
			<add_motion name="show" first="0" last="0.25" length="0.5" loop="0" />
			<add_motion name="hide" first="0.25" last="0.5" length="0.25" loop="0" />
			<text name="text" model="text_box_380x48" font_id="0" alignment="cc" local="0.5556 0 0 0 1 0 0 0 1 0 0 -1" />
		</geometry>
		<geometry name="speaker_b" model="btn_240x48" color="0 1 1 1" local="1.8 0 0 0 1 0 0 0 1 512 95 99" motion="window_fade">
			<add_motion name="show" first="0" last="0.25" length="0.5" loop="0" />
			<add_motion name="hide" first="0.25" last="0.5" length="0.25" loop="0" />
			<text name="text" model="text_box_380x48" font_id="0" alignment="cc" local="0.5556 0 0 0 1 0 0 0 1 0 0 -1" />
		</geometry>
		<!-- Behind the panel, the screen dimmed: nothing behind reads as part of the dialog. -->
		<geometry name="dim" model="quad" color="0.5 0 0 0" local="1024 0 0 0 768 0 0 0 1 512 384 102" />
	</resource>
	<!-- The tests' dialog "wave_wait": the intro's first look. -->
	<resource name="wave_wait" type="scene_resource">
		<geometry name="panel" model="panel_options" local="1 0 0 0 0.4 0 0 0 1 512 160 100" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<geometry name="backing" model="panel_options" local="1 0 0 0 1 0 0 0 1 0 0 1" />
		</geometry>
		<geometry name="portrait" model="btn_48x48" local="1 0 0 0 1 0 0 0 1 320 160 99" motion="window_fade">
			<add_motion name="start" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="wave" first="0" last="0.5" length="1" loop="0" />
		</geometry>
		<geometry name="speaker_a" model="btn_240x48" color="0 1 1 1" local="1 0 0 0 1 0 0 0 1 512 190 99" motion="window_fade">
			<add_motion name="show" first="0" last="0.25" length="0.5" loop="0" />
			<add_motion name="hide" first="0.25" last="0.5" length="0.25" loop="0" />
			<text name="text" model="text_box_480x48" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
		</geometry>
		<geometry name="speaker_b" model="btn_240x48" color="0 1 1 1" local="1 0 0 0 1 0 0 0 1 512 130 99" motion="window_fade">
			<add_motion name="show" first="0" last="0.25" length="0.5" loop="0" />
			<add_motion name="hide" first="0.25" last="0.5" length="0.25" loop="0" />
			<text name="text" model="text_box_480x48" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
		</geometry>
	</resource>
	<resource name="only_commands" type="scene_resource">
		<geometry name="panel" model="panel_options" local="1 0 0 0 0.4 0 0 0 1 512 160 100" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<geometry name="backing" model="panel_options" local="1 0 0 0 1 0 0 0 1 0 0 1" />
		</geometry>
		<geometry name="portrait" model="btn_48x48" local="1 0 0 0 1 0 0 0 1 320 160 99" motion="window_fade">
			<add_motion name="wave" first="0" last="0.5" length="1" loop="0" />
		</geometry>
	</resource>
	<resource name="last_text" type="scene_resource">
		<geometry name="panel" model="panel_options" local="1 0 0 0 0.4 0 0 0 1 512 160 100" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<geometry name="backing" model="panel_options" local="1 0 0 0 1 0 0 0 1 0 0 1" />
		</geometry>
		<geometry name="speaker_a" model="btn_240x48" color="0 1 1 1" local="1 0 0 0 1 0 0 0 1 512 160 99" motion="window_fade">
			<add_motion name="show" first="0" last="0.25" length="0.5" loop="0" />
			<add_motion name="hide" first="0.25" last="0.5" length="0.25" loop="0" />
			<text name="text" model="text_box_480x48" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
		</geometry>
	</resource>
	<!-- A document, in front of the dialog that opened it: a click beside the panel or on its OK button closes it. The help page: how to play on the left, what the panel's counters count on the right, on a panel of nearly the whole screen (two layers, so that nothing behind shows through). -->
	<resource name="doc_help" type="scene_resource">
		<!-- Below the map's panel, which it would cut, and over the map's title. -->
		<geometry name="back" model="panel_options" local="1.98 0 0 0 1.3 0 0 0 1 512 346 90" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<geometry name="backing" model="panel_options" local="1 0 0 0 1 0 0 0 1 0 0 1" />
			<text name="title" model="text_box_480x48" font_id="1" alignment="cc" text_id="help_title" local="0.5051 0 0 0 0.7692 0 0 0 1 0 238 -1" />
			<text name="column_1" model="text_box_480x48" font_id="0" alignment="lt" text_id="help_text_1" local="0.4444 0 0 0 0.6770 0 0 0 1 -115.2 203 -1" />
			<!-- A line per counter of the in-level panel, beside its icon. -->
			<text name="column_2" model="text_box_480x48" font_id="0" alignment="lc" text_id="help_text_2" local="0.4444 0 0 0 0.5769 0 0 0 1 115.2 203 -1" />
			<geometry name="icon_money" model="icon_money" local="0.5051 0 0 0 0.7692 0 0 0 1 16.67 182.86 -1" />
			<text name="counter_money" model="text_box_480x48" font_id="0" alignment="lc" text_id="help_counter_money" local="0.404 0 0 0 0.5769 0 0 0 1 122.7 182.86 -1" />
			<geometry name="icon_income" model="icon_income" local="0.5051 0 0 0 0.7692 0 0 0 1 16.67 157.14 -1" />
			<text name="counter_income" model="text_box_480x48" font_id="0" alignment="lc" text_id="help_counter_income" local="0.404 0 0 0 0.5769 0 0 0 1 122.7 157.14 -1" />
			<geometry name="icon_guests" model="icon_guests" local="0.5051 0 0 0 0.7692 0 0 0 1 16.67 131.43 -1" />
			<text name="counter_guests" model="text_box_480x48" font_id="0" alignment="lc" text_id="help_counter_guests" local="0.404 0 0 0 0.5769 0 0 0 1 122.7 131.43 -1" />
			<geometry name="icon_bags" model="icon_bags" local="0.5051 0 0 0 0.7692 0 0 0 1 16.67 105.71 -1" />
			<text name="counter_bags" model="text_box_480x48" font_id="0" alignment="lc" text_id="help_counter_bags" local="0.404 0 0 0 0.5769 0 0 0 1 122.7 105.71 -1" />
			<geometry name="icon_materials" model="icon_materials" local="0.5051 0 0 0 0.7692 0 0 0 1 16.67 80.00 -1" />
			<text name="counter_materials" model="text_box_480x48" font_id="0" alignment="lc" text_id="help_counter_materials" local="0.404 0 0 0 0.5769 0 0 0 1 122.7 80.00 -1" />
			<geometry name="icon_workers" model="icon_workers" local="0.5051 0 0 0 0.7692 0 0 0 1 16.67 54.29 -1" />
			<text name="counter_workers" model="text_box_480x48" font_id="0" alignment="lc" text_id="help_counter_workers" local="0.404 0 0 0 0.5769 0 0 0 1 122.7 54.29 -1" />
			<geometry name="icon_time" model="icon_time" local="0.5051 0 0 0 0.7692 0 0 0 1 16.67 28.57 -1" />
			<text name="counter_time" model="text_box_480x48" font_id="0" alignment="lc" text_id="help_counter_time" local="0.404 0 0 0 0.5769 0 0 0 1 122.7 28.57 -1" />
			<geometry name="icon_alert" model="icon_alert" local="0.5051 0 0 0 0.7692 0 0 0 1 16.67 2.86 -1" />
			<text name="counter_alert" model="text_box_480x48" font_id="0" alignment="lc" text_id="help_counter_alert" local="0.404 0 0 0 0.5769 0 0 0 1 122.7 2.86 -1" />
			<text name="text" model="text_box_480x48" font_id="0" alignment="cc" text_id="doc_text" local="0.5051 0 0 0 0.7692 0 0 0 1 -60 -238 -1" />
			<button name="ok" model="btn_240x48" local="0.5051 0 0 0 0.7692 0 0 0 1 110 -238 -1">
				<text name="label" model="btn_240x48" font_id="0" alignment="cc" text_id="btn_ok" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			</button>
		</geometry>
		<!-- Behind the panel, the screen dimmed: nothing behind reads as part of the window. -->
		<geometry name="dim" model="quad" color="0.5 0 0 0" local="1024 0 0 0 768 0 0 0 1 512 384 92" />
	</resource>
	<!-- Speech bubbles: one with two answer buttons, one closed by any click. -->
	<resource name="bubble_a" type="scene_resource">
		<geometry name="back" model="panel_options" local="0.6 0 0 0 0.4 0 0 0 1 740 560 125" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<text name="message" model="btn_240x48" font_id="0" alignment="cc" text_id="bubble_text_1" local="1.6667 0 0 0 2.5 0 0 0 1 0 40 -1" />
			<button name="b_1" model="btn_240x48" local="0.625 0 0 0 2.5 0 0 0 1 -146.67 -160 -1">
				<text name="label" model="btn_240x48" font_id="0" alignment="cc" text_id="btn_yes" local="2.6667 0 0 0 1 0 0 0 1 0 0 -1" />
			</button>
			<button name="b_2" model="btn_240x48" local="0.625 0 0 0 2.5 0 0 0 1 13.33 -160 -1">
				<text name="label" model="btn_240x48" font_id="0" alignment="cc" text_id="btn_no" local="2.6667 0 0 0 1 0 0 0 1 0 0 -1" />
			</button>
		</geometry>
	</resource>
	<resource name="bubble_note" type="scene_resource">
		<geometry name="back" model="panel_options" local="0.6 0 0 0 0.4 0 0 0 1 260 560 125" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<text name="message" model="btn_240x48" font_id="0" alignment="cc" text_id="bubble_text_2" local="1.6667 0 0 0 2.5 0 0 0 1 0 0 -1" />
		</geometry>
	</resource>
</scenes>
