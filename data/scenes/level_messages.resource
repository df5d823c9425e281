<scenes>
	<!-- The level script's message window (display_dlg): a panel in front of the island and all on it (a swimmer included), whose "back/close" closes it. -->
	<resource name="hint_window" type="scene_resource">
		<geometry name="back" model="panel_options" local="0.8 0 0 0 0.6 0 0 0 1 512 480 -1300" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<geometry name="backing" model="panel_options" local="1 0 0 0 1 0 0 0 1 0 0 1" />
			<text name="title" model="text_box_480x48" font_id="1" alignment="cc" text_id="hint_title" local="1.25 0 0 0 1.6667 0 0 0 1 0 150 -1" />
			<text name="text" model="text_box_480x48" font_id="0" alignment="cc" text_id="hint_text" local="1.25 0 0 0 1.6667 0 0 0 1 0 40 -1" />
			<button name="close" model="btn_240x48" local="1.25 0 0 0 1.6667 0 0 0 1 0 -150 -1">
				<text name="label" model="btn_240x48" font_id="0" alignment="cc" text_id="btn_close" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			</button>
		</geometry>
		<!-- Behind the panel, the screen dimmed: nothing behind reads as part of the window. -->
		<geometry name="dim" model="quad" color="0.5 0 0 0" local="1024 0 0 0 768 0 0 0 1 512 384 -1298" />
	</resource>
	<!-- The hover hint of the lighthouse's "special_1" button: its text and the "found" tick that the script shows. -->
	<resource name="search_popup" type="scene_resource">
		<geometry name="back" model="btn_240x48" color="1 0.95 0.92 0.8">
			<text name="text" model="text_box_240x32" font_id="0" alignment="cc" text_id="search_hint" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			<geometry name="found" model="bld_sign_36x20" color="1 0.4 0.9 0.3" visible="false" local="1 0 0 0 1 0 0 0 1 100 0 -2" />
		</geometry>
		<geometry name="found" model="bld_sign_36x20" color="1 0.4 0.9 0.3" visible="false" local="1 0 0 0 1 0 0 0 1 -100 0 -2" />
	</resource>
</scenes>
