<scenes>
	<!-- The second island: the sea, a smaller land above the two water rows (just above the in-level panel) and the ground "field" of 24 x 12 cells of 40 units. -->
	<resource name="location2" type="scene_resource">
		<geometry name="sea" model="sea" local="1 0 0 0 1 0 0 0 1 512 384 6" />
		<geometry name="island" model="island_small" local="1 0 0 0 1 0 0 0 1 512 510 4" />
		<geometry name="field" model="field_24x12" width="24" height="12" local="1 0 0 0 1 0 0 0 1 512 470 2" />
	</resource>
</scenes>
