<scenes>
	<!-- One goal: its kind's icon, the progress as current/needed (long texts from 100 on), the stars (inside the panel's frame), and the back that opens the goals window; the done look replaces the back once the goal is reached. -->
	<resource name="goals" type="scene_resource">
		<button name="goal_back" model="btn_200x28" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
		<geometry name="goal_done_back" model="btn_200x28" local="1 0 0 0 1 0 0 0 1 0 0 -1" color="1 0.6 1 0.6" />
		<geometry name="goal_done_check" model="icon_mark" local="1 0 0 0 1 0 0 0 1 90 0 -2" />
		<text name="cur" model="text_box_48x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 -22 0 -1" />
		<text name="slash" model="text_box_48x32" font_id="0" alignment="cc" text="/" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
		<text name="need" model="text_box_48x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 22 0 -1" />
		<text name="long_cur" model="text_box_80x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 -26 0 -1" />
		<text name="long_slash" model="text_box_48x32" font_id="0" alignment="cc" text="/" local="1 0 0 0 1 0 0 0 1 10 0 -1" />
		<text name="long_need" model="text_box_80x32" font_id="0" alignment="cc" text="0" local="1 0 0 0 1 0 0 0 1 52 0 -1" />
		<object name="star_1" local="1 0 0 0 1 0 0 0 1 122 0 -2">
			<geometry name="star" model="bld_star" local="1.25 0 0 0 1.25 0 0 0 1 0 0 0" />
		</object>
		<object name="star_2" local="1 0 0 0 1 0 0 0 1 122 0 -2">
			<geometry name="star" model="bld_star" local="1.25 0 0 0 1.25 0 0 0 1 -6 0 0" />
			<geometry name="star" model="bld_star" local="1.25 0 0 0 1.25 0 0 0 1 6 0 0" />
		</object>
		<object name="star_3" local="1 0 0 0 1 0 0 0 1 122 0 -2">
			<geometry name="star" model="bld_star" local="1.25 0 0 0 1.25 0 0 0 1 -12 0 0" />
			<geometry name="star" model="bld_star" local="1.25 0 0 0 1.25 0 0 0 1 0 0 0" />
			<geometry name="star" model="bld_star" local="1.25 0 0 0 1.25 0 0 0 1 12 0 0" />
		</object>
		<geometry name="tourist" model="icon_guests" local="1 0 0 0 1 0 0 0 1 -74 0 -2" />
		<geometry name="money" model="icon_money" local="1 0 0 0 1 0 0 0 1 -74 0 -2" />
		<geometry name="lighthouse" model="icon_lighthouse" local="1 0 0 0 1 0 0 0 1 -74 0 -2" />
	</resource>
</scenes>
