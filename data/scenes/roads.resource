<scenes>
	<!-- The road images of a level (its setting road_load): road_N for N = 8 road above + 4 road left + 2 road below + 1 road right. A tile draws its image's model with its own matrix, so the model itself has the cell's size. -->
	<resource name="roads" type="scene_resource">
		<geometry name="road_0" model="road_0" />
		<geometry name="road_1" model="road_1" />
		<geometry name="road_2" model="road_2" />
		<geometry name="road_3" model="road_3" />
		<geometry name="road_4" model="road_4" />
		<geometry name="road_5" model="road_5" />
		<geometry name="road_6" model="road_6" />
		<geometry name="road_7" model="road_7" />
		<geometry name="road_8" model="road_8" />
		<geometry name="road_9" model="road_9" />
		<geometry name="road_10" model="road_10" />
		<geometry name="road_11" model="road_11" />
		<geometry name="road_12" model="road_12" />
		<geometry name="road_13" model="road_13" />
		<geometry name="road_14" model="road_14" />
		<geometry name="road_15" model="road_15" />
	</resource>
</scenes>
