<scenes>
	<!-- The options window: two volume sliders with plus and minus buttons, three check boxes and the close, help and main-menu buttons on one panel, faded in and out. -->
	<resource name="options" type="scene_resource">
		<geometry name="window_options" model="panel_options" local="1 0 0 0 1 0 0 0 1 512 384 100" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<slider name="sound" local="1 0 0 0 1 0 0 0 1 0 160 -1" min="0" max="100">
				<geometry name="track" model="slider_track" object="tracker" local="1 0 0 0 1 0 0 0 1 0 0 0" />
				<geometry name="knob" model="slider_knob" object="button" local="1 0 0 0 1 0 0 0 1 -138 0 -1" />
				<button name="minus" model="btn_48x48" local="1 0 0 0 1 0 0 0 1 -190 0 0" />
				<button name="plus" model="btn_48x48" local="1 0 0 0 1 0 0 0 1 190 0 0" />
			</slider>
			<slider name="music" local="1 0 0 0 1 0 0 0 1 0 80 -1" min="0" max="100">
				<geometry name="track" model="slider_track" object="tracker" local="1 0 0 0 1 0 0 0 1 0 0 0" />
				<geometry name="knob" model="slider_knob" object="button" local="1 0 0 0 1 0 0 0 1 -138 0 -1" />
				<button name="minus" model="btn_48x48" local="1 0 0 0 1 0 0 0 1 -190 0 0" />
				<button name="plus" model="btn_48x48" local="1 0 0 0 1 0 0 0 1 190 0 0" />
			</slider>
			<checkbox name="fullscreen" model="chk_32" local="1 0 0 0 1 0 0 0 1 -150 0 -1" />
			<checkbox name="low_quality" model="chk_32" local="1 0 0 0 1 0 0 0 1 -150 -50 -1" />
			<checkbox name="systemcursor" model="chk_32" local="1 0 0 0 1 0 0 0 1 -150 -100 -1" />
			<button name="close" model="btn_48x48" local="1 0 0 0 1 0 0 0 1 200 220 -1" />
			<button name="help" model="btn_240x48" local="0.9 0 0 0 1 0 0 0 1 -115 -200 -1" />
			<button name="to_main_menu" model="btn_240x48" local="0.9 0 0 0 1 0 0 0 1 115 -200 -1" />
		</geometry>
	</resource>
</scenes>
