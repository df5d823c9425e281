<scenes>
	<!-- A worker walking to a job and back: a small figure standing on its point. -->
	<resource name="worker" type="scene_resource">
		<geometry name="figure" model="walker_worker" local="1 0 0 0 1 0 0 0 1 0 10 0" />
	</resource>
	<!-- The tourists, each its own kind of person: a figure "parent" (leaned and depth-staggered by the code) holding one object a heading, "up", "left", "right", "down" and "stand", each with a one-step "move" clip. -->
	<resource name="human_1" type="scene_resource">
		<object name="parent">
			<geometry name="up" model="walker_tourist_1" local="1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="left" model="walker_tourist_1" local="1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="right" model="walker_tourist_1" local="-1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="down" model="walker_tourist_1" local="1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="stand" model="walker_tourist_1" local="1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
		</object>
	</resource>
	<resource name="human_2" type="scene_resource">
		<object name="parent">
			<geometry name="up" model="walker_tourist_2" local="1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="left" model="walker_tourist_2" local="1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="right" model="walker_tourist_2" local="-1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="down" model="walker_tourist_2" local="1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="stand" model="walker_tourist_2" local="1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
		</object>
	</resource>
	<resource name="human_3" type="scene_resource">
		<object name="parent">
			<geometry name="up" model="walker_tourist_3" local="1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="left" model="walker_tourist_3" local="1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="right" model="walker_tourist_3" local="-1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="down" model="walker_tourist_3" local="1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="stand" model="walker_tourist_3" local="1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
		</object>
	</resource>
	<resource name="human_4" type="scene_resource">
		<object name="parent">
			<geometry name="up" model="walker_tourist_4" local="1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="left" model="walker_tourist_4" local="1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="right" model="walker_tourist_4" local="-1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="down" model="walker_tourist_4" local="1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="stand" model="walker_tourist_4" local="1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
		</object>
	</resource>
	<resource name="human_5" type="scene_resource">
		<object name="parent">
			<geometry name="up" model="walker_tourist_5" local="1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="left" model="walker_tourist_5" local="1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="right" model="walker_tourist_5" local="-1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="down" model="walker_tourist_5" local="1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
			<geometry name="stand" model="walker_tourist_5" local="1 0 0 0 1 0 0 0 1 0 10 0" motion="tourist_step">
				<add_motion name="move" first="0" last="0.6" length="0.6" loop="0" />
			</geometry>
		</object>
	</resource>
	<!-- A suitcase on its way to a hotel. -->
	<resource name="suitcase" type="scene_resource">
		<geometry name="case" model="walker_bag" local="1 0 0 0 1 0 0 0 1 0 8 0" />
	</resource>
</scenes>
