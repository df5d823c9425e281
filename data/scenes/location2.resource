<scenes>
	<!-- The second island: the sea, a smaller land above the two water rows (just above the in-level panel) and the ground "field" of 24 x 12 cells of 40 units. -->
	<resource name="location2" type="scene_resource">
		<geometry name="sea" model="sea" local="1 0 0 0 1 0 0 0 1 512 384 6" />
		<geometry name="island" model="island_small" local="1 0 0 0 1 0 0 0 1 512 503 4" filter="true" />
		<!-- A few palms and rocks, out of the cells in play. -->
		<geometry name="prop_1" model="prop_palm" local="1 0 0 0 1 0 0 0 1 60 702 3.5" />
		<geometry name="prop_2" model="prop_palm" local="1 0 0 0 1 0 0 0 1 250 706 3.5" />
		<geometry name="prop_3" model="prop_palm" local="1 0 0 0 1 0 0 0 1 520 704 3.5" />
		<geometry name="prop_4" model="prop_palm" local="1 0 0 0 1 0 0 0 1 790 706 3.5" />
		<geometry name="prop_5" model="prop_palm" local="1 0 0 0 1 0 0 0 1 975 700 3.5" />
		<geometry name="prop_6" model="prop_rock" local="1 0 0 0 1 0 0 0 1 22 734 3.5" />
		<geometry name="prop_7" model="prop_rock" local="1 0 0 0 1 0 0 0 1 1000 730 3.5" />
		<geometry name="prop_8" model="prop_rock" local="1 0 0 0 1 0 0 0 1 16 290 3.5" />
		<geometry name="prop_9" model="prop_rock" local="1 0 0 0 1 0 0 0 1 1006 286 3.5" />
		<geometry name="field" model="field_24x12" width="24" height="12" local="1 0 0 0 1 0 0 0 1 512 470 2" />
	</resource>
</scenes>
