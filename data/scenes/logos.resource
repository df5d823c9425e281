<scenes>
	<!-- The logos before the loading screen: each picture fades in, holds for a moment and fades out by itself. -->
	<resource name="verrin_logo" type="scene_resource">
		<geometry name="logo" model="logo_verrin" local="1 0 0 0 1 0 0 0 1 512 384 0" motion="logo_fade">
			<add_motion name="appear" first="0" last="0.5" length="0.5" loop="0" />
			<add_motion name="working" first="0.5" last="2" length="1.5" loop="0" />
			<add_motion name="disappear" first="2" last="2.5" length="0.5" loop="0" />
		</geometry>
	</resource>
	<resource name="quendals_logo" type="scene_resource">
		<geometry name="logo" model="logo_quendals" local="1 0 0 0 1 0 0 0 1 512 384 0" motion="logo_fade">
			<add_motion name="appear" first="0" last="0.5" length="0.5" loop="0" />
			<add_motion name="working" first="0.5" last="2" length="1.5" loop="0" />
			<add_motion name="disappear" first="2" last="2.5" length="0.5" loop="0" />
		</geometry>
	</resource>
</scenes>
