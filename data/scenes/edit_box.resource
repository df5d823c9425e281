<scenes>
	<!-- The name entry: a title, a text, the edit field on its box, the avatar choice (the male check box and its label, the picture between its arrows) and the OK and Cancel buttons on a small panel (two layers, so that nothing behind shows through), faded in and out, in front of every other window. -->
	<resource name="edit_box" type="scene_resource">
		<!-- Its lower edge at the in-level panel's top, and over the main menu's title and welcome line: no text behind is cut by its edge. -->
		<geometry name="window_profile_small_q" model="panel_options" local="1 0 0 0 1 0 0 0 1 512 488 100" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<geometry name="backing" model="panel_options" local="1 0 0 0 1 0 0 0 1 0 0 1" />
			<text name="text_title" model="text_box_480x48" font_id="1" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 200 -1" />
			<text name="text_window" model="text_box_480x48" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 100 -1" />
			<geometry name="field" model="text_box_240x32" local="1 0 0 0 1 0 0 0 1 0 20 -0.5" />
			<editbox name="edit_box" model="btn_240x48" font_id="0" max_length="16" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 20 -1" />
			<checkbox name="male" model="chk_32" local="1 0 0 0 1 0 0 0 1 -200 -80 -1" />
			<text name="label_male" model="text_box_100x28" font_id="0" alignment="lc" text_id="enter_male" local="1 0 0 0 1 0 0 0 1 -130 -80 -1" />
			<icon_switcher name="logo" local="1 0 0 0 1 0 0 0 1 60 -80 -1">
				<geometry name="logo_1" model="q_avatar_96_1" />
				<geometry name="logo_2" model="q_avatar_96_2" />
				<geometry name="logo_3" model="q_avatar_96_3" />
				<button name="prev" model="btn_48x48" local="1 0 0 0 1 0 0 0 1 -80 0 -1">
					<text name="label" model="btn_48x48" font_id="0" alignment="cc" text="<" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				</button>
				<button name="next" model="btn_48x48" local="1 0 0 0 1 0 0 0 1 80 0 -1">
					<text name="label" model="btn_48x48" font_id="0" alignment="cc" text=">" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
				</button>
			</icon_switcher>
			<!-- The avatar's sign at the picture's corner follows the tick ("show_male", "show_female"); at rest it is female's, as the tick rests off. -->
			<geometry name="sex_female" model="icon_female" local="1 0 0 0 1 0 0 0 1 102 -116 -2" motion="window_fade">
				<add_motion name="show_female" first="0" last="0.25" length="0.25" loop="0" />
				<add_motion name="show_male" first="0.25" last="0.5" length="0.25" loop="0" />
			</geometry>
			<geometry name="sex_male" model="icon_male" color="0 1 1 1" local="1 0 0 0 1 0 0 0 1 102 -116 -2" motion="window_fade">
				<add_motion name="show_male" first="0" last="0.25" length="0.25" loop="0" />
				<add_motion name="show_female" first="0.25" last="0.5" length="0.25" loop="0" />
			</geometry>
			<button name="ok" model="btn_240x48" local="0.8 0 0 0 1 0 0 0 1 -110 -180 -1" />
			<text name="label_ok" model="btn_240x48" font_id="0" alignment="cc" text_id="btn_ok" local="1 0 0 0 1 0 0 0 1 -110 -180 -2" />
			<button name="cancel" model="btn_240x48" local="0.8 0 0 0 1 0 0 0 1 110 -180 -1" />
			<text name="label_cancel" model="btn_240x48" font_id="0" alignment="cc" text_id="btn_cancel" local="1 0 0 0 1 0 0 0 1 110 -180 -2" />
		</geometry>
		<!-- Behind the panel, the screen dimmed: nothing behind reads as part of the window. -->
		<geometry name="dim" model="quad" color="0.5 0 0 0" local="1024 0 0 0 768 0 0 0 1 512 384 102" />
	</resource>
</scenes>
