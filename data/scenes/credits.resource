<scenes>
	<!-- The credits: a panel (two layers, so that nothing behind shows through) with the title and the credits text, faded in and out; any click closes it. -->
	<resource name="credits" type="scene_resource">
		<!-- Its lower edge at the in-level panel's top, and over the main menu's title and welcome line: no text behind is cut by its edge. -->
		<geometry name="credits_back" model="panel_options" local="1 0 0 0 1 0 0 0 1 512 488 -900" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<geometry name="backing" model="panel_options" local="1 0 0 0 1 0 0 0 1 0 0 1" />
			<text name="title" model="text_box_480x48" font_id="1" alignment="cc" text_id="credits_title" local="1 0 0 0 1 0 0 0 1 0 220 -1" />
			<text name="text" model="panel_options" font_id="0" alignment="ct" text_id="credits_text" local="1 0 0 0 1 0 0 0 1 0 -60 -1" />
		</geometry>
		<!-- Behind the panel, the screen dimmed: nothing behind reads as part of the window. -->
		<geometry name="dim" model="quad" color="0.5 0 0 0" local="1024 0 0 0 768 0 0 0 1 512 384 -898" />
	</resource>
</scenes>
