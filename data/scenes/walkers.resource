<scenes>
	<!-- A worker walking to a job and back: a small figure standing on its point. -->
	<resource name="worker" type="scene_resource">
		<geometry name="figure" model="worker_figure" local="1 0 0 0 1 0 0 0 1 0 8 0" />
	</resource>
	<!-- The tourists: a figure "parent" (leaned and depth-staggered by the code) holding one object a heading, "up", "left", "right", "down" and "stand", each with a one-step "move" clip. -->
	<resource name="human_1" type="scene_resource">
		<object name="parent">
			<geometry name="up" model="worker_figure" color="1 1 0.55 0.45" local="1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="left" model="worker_figure" color="1 1 0.55 0.45" local="1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="right" model="worker_figure" color="1 1 0.55 0.45" local="-1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="down" model="worker_figure" color="1 1 0.55 0.45" local="1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="stand" model="worker_figure" color="1 1 0.55 0.45" local="1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
		</object>
	</resource>
	<resource name="human_2" type="scene_resource">
		<object name="parent">
			<geometry name="up" model="worker_figure" color="1 0.45 0.7 1" local="1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="left" model="worker_figure" color="1 0.45 0.7 1" local="1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="right" model="worker_figure" color="1 0.45 0.7 1" local="-1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="down" model="worker_figure" color="1 0.45 0.7 1" local="1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="stand" model="worker_figure" color="1 0.45 0.7 1" local="1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
		</object>
	</resource>
	<resource name="human_3" type="scene_resource">
		<object name="parent">
			<geometry name="up" model="worker_figure" color="1 1 0.85 0.35" local="1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="left" model="worker_figure" color="1 1 0.85 0.35" local="1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="right" model="worker_figure" color="1 1 0.85 0.35" local="-1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="down" model="worker_figure" color="1 1 0.85 0.35" local="1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="stand" model="worker_figure" color="1 1 0.85 0.35" local="1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
		</object>
	</resource>
	<resource name="human_4" type="scene_resource">
		<object name="parent">
			<geometry name="up" model="worker_figure" color="1 0.7 1 0.55" local="1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="left" model="worker_figure" color="1 0.7 1 0.55" local="1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="right" model="worker_figure" color="1 0.7 1 0.55" local="-1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="down" model="worker_figure" color="1 0.7 1 0.55" local="1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="stand" model="worker_figure" color="1 0.7 1 0.55" local="1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
		</object>
	</resource>
	<resource name="human_5" type="scene_resource">
		<object name="parent">
			<geometry name="up" model="worker_figure" color="1 0.95 0.6 1" local="1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="left" model="worker_figure" color="1 0.95 0.6 1" local="1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="right" model="worker_figure" color="1 0.95 0.6 1" local="-1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="down" model="worker_figure" color="1 0.95 0.6 1" local="1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="stand" model="worker_figure" color="1 0.95 0.6 1" local="1 0 0 0 1 0 0 0 1 0 8 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
		</object>
	</resource>
	<!-- A suitcase on its way to a hotel. -->
	<resource name="suitcase" type="scene_resource">
		<geometry name="case" model="bld_sign_36x20" color="1 0.55 0.35 0.2" local="0.33 0 0 0 0.5 0 0 0 1 0 5 0" />
	</resource>
</scenes>
