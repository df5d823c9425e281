<scenes>
	<!-- The question box: a title, a text and the Yes and No buttons on a small panel (two layers, so that nothing behind shows through), faded in and out, in front of every other window. -->
	<resource name="mb_yn" type="scene_resource">
		<geometry name="window_profile_small" model="panel_message" local="1 0 0 0 1 0 0 0 1 512 384 100" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<geometry name="backing" model="panel_message" local="1 0 0 0 1 0 0 0 1 0 0 1" />
			<text name="text_title" model="text_box_480x48" font_id="1" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 96 -1" />
			<text name="text_window" model="text_box_400x96" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 20 -1" />
			<button name="yes" model="btn_240x48" local="0.8 0 0 0 1 0 0 0 1 -110 -84 -1" />
			<text name="label_yes" model="btn_240x48" font_id="0" alignment="cc" text_id="btn_yes" local="1 0 0 0 1 0 0 0 1 -110 -84 -2" />
			<button name="no" model="btn_240x48" local="0.8 0 0 0 1 0 0 0 1 110 -84 -1" />
			<text name="label_no" model="btn_240x48" font_id="0" alignment="cc" text_id="btn_no" local="1 0 0 0 1 0 0 0 1 110 -84 -2" />
		</geometry>
		<!-- Behind the panel, the screen dimmed: nothing behind reads as part of the window. -->
		<geometry name="dim" model="quad" color="0.5 0 0 0" local="1024 0 0 0 768 0 0 0 1 512 384 102" />
	</resource>
</scenes>
