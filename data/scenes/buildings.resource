<scenes>
	<!-- One node per building type, built as "buildings/" + the type name; also the construction ghosts. Each node is the pad of its footprint in world units (40 a cell), centred on its origin: its model gives the footprint and the hover test. Its children: "builds" (the scaffold while under construction), "parent" (the finished house, with the sale sign "sales" and its "buy" button, and the hover "glow"), the selection "light", the offer's "cost", the "not_owned" sign and "pb", where job bars and the sale effect stand. Motions go on children, never on a node itself. -->
	<resource name="buildings" type="scene_resource">
		<geometry name="hotel_button_0" model="bld_pad_80x80">
			<geometry name="builds" model="bld_scaffold_80x80" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			<geometry name="parent" model="bld_house_80x80" color="0.95 0.95 1 1" local="1 0 0 0 1 0 0 0 1 0 0 -1">
				<geometry name="glow" model="bld_house_80x80" color="1 1 1 0.35" local="1.08 0 0 0 1.08 0 0 0 1 0 0 -0.5" />
				<object name="sales" local="1 0 0 0 1 0 0 0 1 0 28 -2">
					<button name="buy" model="bld_sign_36x20" />
				</object>
			</geometry>
			<geometry name="light" model="bld_pad_80x80" color="1 1 0.6 0.5" local="1.12 0 0 0 1.12 0 0 0 1 0 0 0.5" />
			<text name="cost" model="text_box_80x24" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -28 -3" />
			<geometry name="not_owned" model="bld_sign_36x20" color="0.9 0.35 0.3 1" local="1 0 0 0 1 0 0 0 1 0 -28 -2" />
			<object name="pb" local="1 0 0 0 1 0 0 0 1 0 48 -2" />
		</geometry>
		<geometry name="hotel_button_1" model="bld_pad_80x80">
			<geometry name="builds" model="bld_scaffold_80x80" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			<geometry name="parent" model="bld_house_80x80" color="1 0.9 0.8 1" local="1 0 0 0 1 0 0 0 1 0 0 -1">
				<geometry name="glow" model="bld_house_80x80" color="1 1 1 0.35" local="1.08 0 0 0 1.08 0 0 0 1 0 0 -0.5" />
				<object name="sales" local="1 0 0 0 1 0 0 0 1 0 28 -2">
					<button name="buy" model="bld_sign_36x20" />
				</object>
			</geometry>
			<geometry name="light" model="bld_pad_80x80" color="1 1 0.6 0.5" local="1.12 0 0 0 1.12 0 0 0 1 0 0 0.5" />
			<text name="cost" model="text_box_80x24" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -28 -3" />
			<geometry name="not_owned" model="bld_sign_36x20" color="0.9 0.35 0.3 1" local="1 0 0 0 1 0 0 0 1 0 -28 -2" />
			<object name="pb" local="1 0 0 0 1 0 0 0 1 0 48 -2" />
		</geometry>
		<geometry name="income_button_0" model="bld_pad_80x80">
			<geometry name="builds" model="bld_scaffold_80x80" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			<geometry name="parent" model="bld_house_80x80" color="0.8 1 0.8 1" local="1 0 0 0 1 0 0 0 1 0 0 -1">
				<geometry name="glow" model="bld_house_80x80" color="1 1 1 0.35" local="1.08 0 0 0 1.08 0 0 0 1 0 0 -0.5" />
				<object name="sales" local="1 0 0 0 1 0 0 0 1 0 28 -2">
					<button name="buy" model="bld_sign_36x20" />
				</object>
			</geometry>
			<geometry name="light" model="bld_pad_80x80" color="1 1 0.6 0.5" local="1.12 0 0 0 1.12 0 0 0 1 0 0 0.5" />
			<text name="cost" model="text_box_80x24" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -28 -3" />
			<geometry name="not_owned" model="bld_sign_36x20" color="0.9 0.35 0.3 1" local="1 0 0 0 1 0 0 0 1 0 -28 -2" />
			<object name="pb" local="1 0 0 0 1 0 0 0 1 0 48 -2" />
		</geometry>
		<geometry name="raiting_button_0" model="bld_pad_40x40">
			<geometry name="builds" model="bld_scaffold_40x40" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			<geometry name="parent" model="bld_house_40x40" color="1 0.85 1 1" local="1 0 0 0 1 0 0 0 1 0 0 -1">
				<geometry name="glow" model="bld_house_40x40" color="1 1 1 0.35" local="1.08 0 0 0 1.08 0 0 0 1 0 0 -0.5" />
				<object name="sales" local="1 0 0 0 1 0 0 0 1 0 8 -2">
					<button name="buy" model="bld_sign_36x20" />
				</object>
			</geometry>
			<geometry name="light" model="bld_pad_40x40" color="1 1 0.6 0.5" local="1.12 0 0 0 1.12 0 0 0 1 0 0 0.5" />
			<text name="cost" model="text_box_80x24" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -8 -3" />
			<geometry name="not_owned" model="bld_sign_36x20" color="0.9 0.35 0.3 1" local="1 0 0 0 1 0 0 0 1 0 -8 -2" />
			<object name="pb" local="1 0 0 0 1 0 0 0 1 0 28 -2" />
		</geometry>
		<geometry name="help_button_0" model="bld_pad_40x40">
			<geometry name="builds" model="bld_scaffold_40x40" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			<geometry name="parent" model="bld_house_40x40" color="0.85 1 1 1" local="1 0 0 0 1 0 0 0 1 0 0 -1">
				<geometry name="glow" model="bld_house_40x40" color="1 1 1 0.35" local="1.08 0 0 0 1.08 0 0 0 1 0 0 -0.5" />
				<object name="sales" local="1 0 0 0 1 0 0 0 1 0 8 -2">
					<button name="buy" model="bld_sign_36x20" />
				</object>
			</geometry>
			<geometry name="light" model="bld_pad_40x40" color="1 1 0.6 0.5" local="1.12 0 0 0 1.12 0 0 0 1 0 0 0.5" />
			<text name="cost" model="text_box_80x24" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -8 -3" />
			<geometry name="not_owned" model="bld_sign_36x20" color="0.9 0.35 0.3 1" local="1 0 0 0 1 0 0 0 1 0 -8 -2" />
			<object name="pb" local="1 0 0 0 1 0 0 0 1 0 28 -2" />
		</geometry>
		<geometry name="help_button_2" model="bld_pad_40x80">
			<geometry name="builds" model="bld_scaffold_40x80" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			<geometry name="parent" model="bld_house_40x80" color="0.9 0.9 0.9 1" local="1 0 0 0 1 0 0 0 1 0 0 -1">
				<geometry name="glow" model="bld_house_40x80" color="1 1 1 0.35" local="1.08 0 0 0 1.08 0 0 0 1 0 0 -0.5" />
				<object name="sales" local="1 0 0 0 1 0 0 0 1 0 28 -2">
					<button name="buy" model="bld_sign_36x20" />
				</object>
			</geometry>
			<geometry name="light" model="bld_pad_40x80" color="1 1 0.6 0.5" local="1.12 0 0 0 1.12 0 0 0 1 0 0 0.5" />
			<text name="cost" model="text_box_80x24" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -28 -3" />
			<geometry name="not_owned" model="bld_sign_36x20" color="0.9 0.35 0.3 1" local="1 0 0 0 1 0 0 0 1 0 -28 -2" />
			<object name="pb" local="1 0 0 0 1 0 0 0 1 0 48 -2" />
		</geometry>
		<geometry name="ground_1" model="bld_pad_80x80">
			<geometry name="parent" model="bld_scaffold_80x80" color="0.6 0.8 0.4 1" local="1 0 0 0 1 0 0 0 1 0 0 -1">
				<object name="sales" local="1 0 0 0 1 0 0 0 1 0 28 -2">
					<button name="buy" model="bld_sign_36x20" />
				</object>
			</geometry>
			<text name="cost" model="text_box_80x24" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -28 -3" />
			<geometry name="not_owned" model="bld_sign_36x20" color="0.9 0.35 0.3 1" local="1 0 0 0 1 0 0 0 1 0 -28 -2" />
			<object name="pb" local="1 0 0 0 1 0 0 0 1 0 48 -2" />
		</geometry>
		<geometry name="lighthouse" model="bld_pad_40x40">
			<geometry name="builds" model="bld_scaffold_40x40" local="1 0 0 0 1 0 0 0 1 0 0 -1" />
			<geometry name="parent" model="bld_house_40x40" color="1 1 0.8 1" local="1 0 0 0 1 0 0 0 1 0 0 -1">
				<geometry name="glow" model="bld_house_40x40" color="1 1 1 0.35" local="1.08 0 0 0 1.08 0 0 0 1 0 0 -0.5" />
				<object name="sales" local="1 0 0 0 1 0 0 0 1 0 8 -2">
					<button name="buy" model="bld_sign_36x20" />
				</object>
			</geometry>
			<geometry name="light" model="bld_pad_40x40" color="1 1 0.6 0.5" local="1.12 0 0 0 1.12 0 0 0 1 0 0 0.5" />
			<text name="cost" model="text_box_80x24" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 -8 -3" />
			<geometry name="not_owned" model="bld_sign_36x20" color="0.9 0.35 0.3 1" local="1 0 0 0 1 0 0 0 1 0 -8 -2" />
			<object name="pb" local="1 0 0 0 1 0 0 0 1 0 28 -2" />
		</geometry>
		<!-- The scripted lighthouse of location2: its pad, the tower ("parent") and "pb" for its job's bar. -->
		<geometry name="lighthouse" model="lighthouse_pad" color="0.55 0.5 0.45 1">
			<geometry name="parent" model="lighthouse_tower" color="0.95 0.95 0.9 1" local="1 0 0 0 1 0 0 0 1 0 16 -1" />
			<geometry name="light" model="lighthouse_pad" color="1 1 0.6 0.5" local="1.12 0 0 0 1.12 0 0 0 1 0 0 0.5" />
			<object name="pb" local="1 0 0 0 1 0 0 0 1 0 52 -2" />
		</geometry>
	</resource>
</scenes>
