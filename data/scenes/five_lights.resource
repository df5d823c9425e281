<scenes>
	<!-- Five scene lights over a lit box: the first four in list order take the four light slots, the fifth stays dark. -->
	<resource name="five_lights" type="scene_resource">
		<scene_light name="light_1" diffuse="1 0 0" local="1 0 0 0 1 0 0 0 1 100 700 -300" />
		<scene_light name="light_2" diffuse="0 1 0" local="1 0 0 0 1 0 0 0 1 924 700 -300" />
		<scene_light name="light_3" diffuse="0 0 1" local="1 0 0 0 1 0 0 0 1 100 68 -300" />
		<scene_light name="light_4" diffuse="1 1 1" local="1 0 0 0 1 0 0 0 1 924 68 -300" />
		<scene_light name="light_5" diffuse="1 1 0" local="1 0 0 0 1 0 0 0 1 512 384 -600" />
		<geometry name="lit_box" model="box" local="300 0 0 0 300 0 0 0 300 512 384 0" light_rec="1" />
	</resource>
</scenes>
