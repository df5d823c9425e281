<scenes>
	<!-- The players: four name rows with the player's avatar, and the create, rename, delete and OK buttons on a panel (two layers, so that nothing behind shows through), faded in and out; in front of the main menu, behind the message boxes it opens. -->
	<resource name="profile_menu" type="scene_resource">
		<!-- Its lower edge at the in-level panel's top, and over the main menu's title and welcome line: no text behind is cut by its edge. -->
		<geometry name="window_users" model="panel_options" local="1 0 0 0 1 0 0 0 1 512 488 120" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
			<geometry name="backing" model="panel_options" local="1 0 0 0 1 0 0 0 1 0 0 1" />
			<text name="title" model="text_box_480x48" font_id="1" alignment="cc" text_id="users_title" local="1 0 0 0 1 0 0 0 1 0 215 -1" />
			<menu_item name="user_text_0" model="btn_240x48" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 150 -1">
				<icon_switcher name="logo" local="0.5 0 0 0 0.5 0 0 0 1 -150 0 -1">
					<geometry name="logo_1" model="q_avatar_96_1" />
					<geometry name="logo_2" model="q_avatar_96_2" />
					<geometry name="logo_3" model="q_avatar_96_3" />
				</icon_switcher>
			</menu_item>
			<menu_item name="user_text_1" model="btn_240x48" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 90 -1">
				<icon_switcher name="logo" local="0.5 0 0 0 0.5 0 0 0 1 -150 0 -1">
					<geometry name="logo_1" model="q_avatar_96_1" />
					<geometry name="logo_2" model="q_avatar_96_2" />
					<geometry name="logo_3" model="q_avatar_96_3" />
				</icon_switcher>
			</menu_item>
			<menu_item name="user_text_2" model="btn_240x48" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 30 -1">
				<icon_switcher name="logo" local="0.5 0 0 0 0.5 0 0 0 1 -150 0 -1">
					<geometry name="logo_1" model="q_avatar_96_1" />
					<geometry name="logo_2" model="q_avatar_96_2" />
					<geometry name="logo_3" model="q_avatar_96_3" />
				</icon_switcher>
			</menu_item>
			<menu_item name="user_text_3" model="btn_240x48" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -30 -1">
				<icon_switcher name="logo" local="0.5 0 0 0 0.5 0 0 0 1 -150 0 -1">
					<geometry name="logo_1" model="q_avatar_96_1" />
					<geometry name="logo_2" model="q_avatar_96_2" />
					<geometry name="logo_3" model="q_avatar_96_3" />
				</icon_switcher>
			</menu_item>
			<button name="create" model="btn_240x48" local="0.4 0 0 0 1 0 0 0 1 -165 -180 -1" />
			<text name="label_create" model="btn_240x48" font_id="0" alignment="cc" text_id="users_create" local="1 0 0 0 1 0 0 0 1 -165 -180 -2" />
			<button name="rename" model="btn_240x48" local="0.4 0 0 0 1 0 0 0 1 -55 -180 -1" />
			<text name="label_rename" model="btn_240x48" font_id="0" alignment="cc" text_id="users_rename" local="1 0 0 0 1 0 0 0 1 -55 -180 -2" />
			<button name="delete" model="btn_240x48" local="0.4 0 0 0 1 0 0 0 1 55 -180 -1" />
			<text name="label_delete" model="btn_240x48" font_id="0" alignment="cc" text_id="users_delete" local="1 0 0 0 1 0 0 0 1 55 -180 -2" />
			<button name="ok" model="btn_240x48" local="0.4 0 0 0 1 0 0 0 1 165 -180 -1" />
			<text name="label_ok" model="btn_240x48" font_id="0" alignment="cc" text_id="users_ok" local="1 0 0 0 1 0 0 0 1 165 -180 -2" />
		</geometry>
		<!-- Behind the panel, the screen dimmed: nothing behind reads as part of the window. -->
		<geometry name="dim" model="quad" color="0.5 0 0 0" local="1024 0 0 0 768 0 0 0 1 512 384 122" />
	</resource>
</scenes>
