<scenes>
	<!-- Render targets, a batch, water and a post effect, for the engine's own checks: a forced target over three tiles, a target that only animates (so a plain group here), a batch of tiles sharing one texture, a water plane, and a post effect drawn last over all of it. -->
	<resource name="render_target_test" type="scene_resource">
		<render_target name="captured" force="1" fill_color="00303030">
			<geometry name="tile_a" model="quad" local="200 0 0 0 200 0 0 0 1 200 200 0" />
			<geometry name="tile_b" model="quad" local="200 0 0 0 200 0 0 0 1 450 300 0" color="1 1 0 0" />
			<geometry name="tile_c" model="quad" local="200 0 0 0 200 0 0 0 1 700 400 0" color="0.5 1 1 1" />
		</render_target>
		<render_target name="group">
			<geometry name="tile_d" model="quad" local="100 0 0 0 100 0 0 0 1 512 650 0" />
		</render_target>
		<target_object name="batch" texture="model_grid">
			<geometry name="batch_a" model="quad" local="50 0 0 0 50 0 0 0 1 100 600 0" />
			<geometry name="batch_b" model="quad" local="50 0 0 0 50 0 0 0 1 160 600 0" />
			<geometry name="batch_c" model="quad" local="50 0 0 0 50 0 0 0 1 220 600 0" />
		</target_object>
		<water2d name="water" model="quad" local="300 0 0 0 100 0 0 0 1 850 100 0" frames="60" frames_per_line="8" speed="2" />
		<posteffect name="tint" effect="pe_default" sort="100" shader_req="must_be" />
	</resource>
</scenes>
