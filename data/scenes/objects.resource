<scenes>
	<!-- The text, flash, sound-control and particle object types together: a centred label, a flash hidden exactly 3 s between its shows, two sound keys on the walk cycle, the sea spray and the sale sparkle. -->
	<resource name="object_types" type="scene_resource">
		<text name="label" alignment="cc" text="Sale!" />
		<text name="title" alignment="lt" text_id="sale_title" />
		<flash name="blink" model="quad" local="16 0 0 0 16 0 0 0 1 100 700 0" random_min="3" random_max="3" />
		<sound_control name="steps" motion="walk_cycle" sound1="0.5,step" sound2="1.0,splash,loop">
			<add_motion name="walk" first="0" last="2" length="2" loop="0" />
		</sound_control>
		<geometry name="island" model="quad" local="200 0 0 0 100 0 0 0 1 300 200 0">
			<psystem name="spray" particles="spray" mode="parent" />
		</geometry>
		<emitter name="spark" emitter="sparkle" local="1 0 0 0 1 0 0 0 1 512 384 0" />
	</resource>
	<!-- The sparkle on a 128 x 96 screen, once free and once under a clip rectangle covering the left half. -->
	<resource name="sparkle_free" type="scene_resource">
		<emitter name="spark" emitter="sparkle" local="1 0 0 0 1 0 0 0 1 64 30 0" />
	</resource>
	<resource name="sparkle_clipped" type="scene_resource">
		<clip_rect name="clip" model="quad" local="64 0 0 0 96 0 0 0 1 32 48 0">
			<emitter name="spark" emitter="sparkle" local="1 0 0 0 1 0 0 0 1 0.5 -0.1875 0" />
		</clip_rect>
	</resource>
</scenes>
