<scenes>
	<!-- The first island: the sea, the land (rows 0 to 9) above the two water rows (10 and 11, just above the in-level panel), and the ground "field" of 24 x 16 cells of 40 units that the map grid lays its cells over (it hides the ground and draws the placement overlay with it); the rows under the panel are sea, out of play. -->
	<resource name="location1" type="scene_resource">
		<geometry name="sea" model="sea" local="1 0 0 0 1 0 0 0 1 512 384 6" />
		<geometry name="island" model="island" local="1 0 0 0 1 0 0 0 1 512 508 4" filter="true" />
		<!-- A few palms and rocks, out of the cells in play. -->
		<geometry name="prop_1" model="prop_palm" local="1 0 0 0 1 0 0 0 1 60 712 3.5" />
		<geometry name="prop_2" model="prop_palm" local="1 0 0 0 1 0 0 0 1 250 716 3.5" />
		<geometry name="prop_3" model="prop_palm" local="1 0 0 0 1 0 0 0 1 520 714 3.5" />
		<geometry name="prop_4" model="prop_palm" local="1 0 0 0 1 0 0 0 1 790 716 3.5" />
		<geometry name="prop_5" model="prop_palm" local="1 0 0 0 1 0 0 0 1 975 710 3.5" />
		<geometry name="prop_6" model="prop_rock" local="1 0 0 0 1 0 0 0 1 22 744 3.5" />
		<geometry name="prop_7" model="prop_rock" local="1 0 0 0 1 0 0 0 1 1000 740 3.5" />
		<geometry name="prop_8" model="prop_rock" local="1 0 0 0 1 0 0 0 1 16 300 3.5" />
		<geometry name="prop_9" model="prop_rock" local="1 0 0 0 1 0 0 0 1 1006 296 3.5" />
		<geometry name="field" model="field" width="24" height="16" local="1 0 0 0 1 0 0 0 1 512 400 2" />
	</resource>
</scenes>
