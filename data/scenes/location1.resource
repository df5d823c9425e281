<scenes>
	<!-- The first island: the sea, the land above the two water rows, and the ground "field" of 24 x 16 cells of 40 units that the map grid lays its cells over (it hides the ground and draws the placement overlay with it). -->
	<resource name="location1" type="scene_resource">
		<geometry name="sea" model="sea" local="1 0 0 0 1 0 0 0 1 512 384 6" />
		<geometry name="island" model="island" local="1 0 0 0 1 0 0 0 1 512 440 4" />
		<geometry name="field" model="field" width="24" height="16" local="1 0 0 0 1 0 0 0 1 512 400 2" />
	</resource>
</scenes>
