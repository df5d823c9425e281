<scenes>
	<!-- One node per building type, built as "buildings/" + the type name; also the construction ghosts. Each is a centred quad scaled to its footprint of 40-unit cells until the buildings get models of their own; motions go on children, never on a node itself. -->
	<resource name="buildings" type="scene_resource">
		<geometry name="hotel_button_0" model="quad" local="80 0 0 0 80 0 0 0 1 0 0 0" />
		<geometry name="hotel_button_1" model="quad" local="80 0 0 0 80 0 0 0 1 0 0 0" />
		<geometry name="income_button_0" model="quad" local="80 0 0 0 80 0 0 0 1 0 0 0" />
		<geometry name="raiting_button_0" model="quad" local="40 0 0 0 40 0 0 0 1 0 0 0" />
		<geometry name="help_button_0" model="quad" local="40 0 0 0 40 0 0 0 1 0 0 0" />
		<geometry name="help_button_2" model="quad" local="40 0 0 0 80 0 0 0 1 0 0 0" />
		<geometry name="ground_1" model="quad" local="80 0 0 0 80 0 0 0 1 0 0 0" />
		<geometry name="lighthouse" model="quad" local="40 0 0 0 40 0 0 0 1 0 0 0" />
	</resource>
</scenes>
