<scenes>
	<!-- The full-screen fade shown between screens: appear darkens, disappear clears. -->
	<resource name="shadow" type="scene_resource">
		<geometry name="black" model="quad" local="1024 0 0 0 768 0 0 0 1 512 384 -500" color="1 0 0 0" sort="50" motion="fade_black">
			<add_motion name="appear" first="0" last="1" length="0.4" loop="0" />
			<add_motion name="disappear" first="1" last="2" length="0.4" loop="0" />
		</geometry>
	</resource>
</scenes>
