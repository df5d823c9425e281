<scenes>
	<!-- The job bars: a dark track and its fill from its left edge (their models' origin), whose one-shot "build" the job's seconds stretch; its end ends the job. One colour per kind of job. -->
	<resource name="building_bars" type="scene_resource">
		<geometry name="track" model="bld_bar_60x8" color="1 0.15 0.15 0.15" local="1.05 0 0 0 1.5 0 0 0 1 -31.5 0 0.5" />
		<geometry name="bar" model="bld_bar_60x8" color="1 0.4 0.9 0.3" local="1 0 0 0 1 0 0 0 1 -30 0 0" motion="bar_fill">
			<add_motion name="build" first="0" last="1" length="1" loop="0" />
		</geometry>
	</resource>
	<resource name="demolishing_bars" type="scene_resource">
		<geometry name="track" model="bld_bar_60x8" color="1 0.15 0.15 0.15" local="1.05 0 0 0 1.5 0 0 0 1 -31.5 0 0.5" />
		<geometry name="bar" model="bld_bar_60x8" color="1 0.95 0.35 0.25" local="1 0 0 0 1 0 0 0 1 -30 0 0" motion="bar_fill">
			<add_motion name="build" first="0" last="1" length="1" loop="0" />
		</geometry>
	</resource>
	<resource name="upgrading_bars" type="scene_resource">
		<geometry name="track" model="bld_bar_60x8" color="1 0.15 0.15 0.15" local="1.05 0 0 0 1.5 0 0 0 1 -31.5 0 0.5" />
		<geometry name="bar" model="bld_bar_60x8" color="1 0.35 0.6 1" local="1 0 0 0 1 0 0 0 1 -30 0 0" motion="bar_fill">
			<add_motion name="build" first="0" last="1" length="1" loop="0" />
		</geometry>
	</resource>
	<resource name="repairing_bars" type="scene_resource">
		<geometry name="track" model="bld_bar_60x8" color="1 0.15 0.15 0.15" local="1.05 0 0 0 1.5 0 0 0 1 -31.5 0 0.5" />
		<geometry name="bar" model="bld_bar_60x8" color="1 1 0.7 0.2" local="1 0 0 0 1 0 0 0 1 -30 0 0" motion="bar_fill">
			<add_motion name="build" first="0" last="1" length="1" loop="0" />
		</geometry>
	</resource>
	<resource name="sell_bars" type="scene_resource">
		<geometry name="track" model="bld_bar_60x8" color="1 0.15 0.15 0.15" local="1.05 0 0 0 1.5 0 0 0 1 -31.5 0 0.5" />
		<geometry name="bar" model="bld_bar_60x8" color="1 1 0.9 0.3" local="1 0 0 0 1 0 0 0 1 -30 0 0" motion="bar_fill">
			<add_motion name="build" first="0" last="1" length="1" loop="0" />
		</geometry>
	</resource>
	<!-- Held by the building manager only. -->
	<resource name="no_road" type="scene_resource">
	</resource>
</scenes>
