<scenes>
	<!-- A worker walking to a job and back: a small figure standing on its point. -->
	<resource name="worker" type="scene_resource">
		<geometry name="figure" model="worker_figure" local="1 0 0 0 1 0 0 0 1 0 8 0" />
	</resource>
</scenes>
