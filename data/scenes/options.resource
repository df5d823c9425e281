<scenes>
	<!-- The options window: two volume sliders with plus and minus buttons, three check boxes and the close button on one panel (no help or main-menu button: nothing answers their events) (two layers, so that nothing behind shows through), each with its label, faded in and out. -->
	<resource name="options" type="scene_resource">
		<!-- Its lower edge at the in-level panel's top, and over the main menu's title and welcome line: no text behind is cut by its edge. -->
		<geometry name="window_options" model="panel_options" local="1 0 0 0 1 0 0 0 1 512 488 100" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<geometry name="backing" model="panel_options" local="1 0 0 0 1 0 0 0 1 0 0 1" />
			<text name="title" model="text_box_480x48" font_id="1" alignment="cc" text_id="opt_title" local="1 0 0 0 1 0 0 0 1 0 220 -1" />
			<text name="sound_label" model="btn_240x48" font_id="0" alignment="cc" text_id="opt_sound" local="1 0 0 0 1 0 0 0 1 0 192 -1" />
			<slider name="sound" local="1 0 0 0 1 0 0 0 1 0 160 -1" min="0" max="100">
				<geometry name="track" model="slider_track" object="tracker" local="1 0 0 0 1 0 0 0 1 0 0 0" />
				<geometry name="knob" model="slider_knob" object="button" local="1 0 0 0 1 0 0 0 1 -138 0 -1" />
				<button name="minus" model="btn_48x48" local="1 0 0 0 1 0 0 0 1 -190 0 0">
					<text name="label" model="btn_48x48" font_id="1" alignment="cc" text_id="opt_minus" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				</button>
				<button name="plus" model="btn_48x48" local="1 0 0 0 1 0 0 0 1 190 0 0">
					<text name="label" model="btn_48x48" font_id="1" alignment="cc" text_id="opt_plus" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				</button>
			</slider>
			<text name="music_label" model="btn_240x48" font_id="0" alignment="cc" text_id="opt_music" local="1 0 0 0 1 0 0 0 1 0 112 -1" />
			<slider name="music" local="1 0 0 0 1 0 0 0 1 0 80 -1" min="0" max="100">
				<geometry name="track" model="slider_track" object="tracker" local="1 0 0 0 1 0 0 0 1 0 0 0" />
				<geometry name="knob" model="slider_knob" object="button" local="1 0 0 0 1 0 0 0 1 -138 0 -1" />
				<button name="minus" model="btn_48x48" local="1 0 0 0 1 0 0 0 1 -190 0 0">
					<text name="label" model="btn_48x48" font_id="1" alignment="cc" text_id="opt_minus" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				</button>
				<button name="plus" model="btn_48x48" local="1 0 0 0 1 0 0 0 1 190 0 0">
					<text name="label" model="btn_48x48" font_id="1" alignment="cc" text_id="opt_plus" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				</button>
			</slider>
			<checkbox name="fullscreen" model="chk_32" local="1 0 0 0 1 0 0 0 1 -150 0 -1" />
			<text name="fullscreen_label" model="text_box_480x48" font_id="0" alignment="lc" text_id="opt_fullscreen" local="1 0 0 0 1 0 0 0 1 110 0 -1" />
			<checkbox name="low_quality" model="chk_32" local="1 0 0 0 1 0 0 0 1 -150 -50 -1" />
			<text name="low_quality_label" model="text_box_480x48" font_id="0" alignment="lc" text_id="opt_lowq" local="1 0 0 0 1 0 0 0 1 110 -50 -1" />
			<checkbox name="systemcursor" model="chk_32" local="1 0 0 0 1 0 0 0 1 -150 -100 -1" />
			<text name="systemcursor_label" model="text_box_480x48" font_id="0" alignment="lc" text_id="opt_syscursor" local="1 0 0 0 1 0 0 0 1 110 -100 -1" />
			<button name="close" model="btn_48x48" local="0.8 0 0 0 0.8 0 0 0 1 196 220 -1">
				<text name="label" model="btn_48x48" font_id="0" alignment="cc" text_id="opt_close" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			</button>
		</geometry>
		<!-- Behind the panel, the screen dimmed: nothing behind reads as part of the window. -->
		<geometry name="dim" model="quad" color="0.5 0 0 0" local="1024 0 0 0 768 0 0 0 1 512 384 102" />
	</resource>
</scenes>
