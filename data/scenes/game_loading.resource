<scenes>
	<!-- The loading screen: a full-screen ground that fades in and out, and a bar whose "loading" clip the loader's progress drives (no fade of its own, or the fade would take the clip's place). -->
	<resource name="game_loading" type="scene_resource">
		<geometry name="back" model="loading_back" local="1 0 0 0 1 0 0 0 1 512 384 0" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<geometry name="track" model="loading_track" local="1 0 0 0 1 0 0 0 1 0 -200 -1" />
			<geometry name="bar" local="1 0 0 0 1 0 0 0 1 -200 -200 -2" motion="bar_grow">
				<add_motion name="loading" first="0" last="1" length="2" loop="0" />
				<geometry name="fill" model="loading_bar" local="1 0 0 0 1 0 0 0 1 200 0 0" />
			</geometry>
			<text name="label" model="text_box_480x48" font_id="0" text_id="loading_text" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -150 -1" />
		</geometry>
	</resource>
</scenes>
