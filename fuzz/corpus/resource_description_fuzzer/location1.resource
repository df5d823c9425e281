<scenes>
	<!-- The first island: the sea, the land (rows 0 to 9) above the two water rows (10 and 11, just above the in-level panel), and the ground "field" of 24 x 16 cells of 40 units that the map grid lays its cells over (it hides the ground and draws the placement overlay with it); the rows under the panel are sea, out of play. -->
	<resource name="location1" type="scene_resource">
		<geometry name="sea" model="sea" local="1 0 0 0 1 0 0 0 1 512 384 6" />
		<geometry name="island" model="island_small" local="1 0 0 0 1 0 0 0 1 512 520 4" />
		<geometry name="field" model="field" width="24" height="16" local="1 0 0 0 1 0 0 0 1 512 400 2" />
	</resource>
</scenes>
