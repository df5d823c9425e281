<scenes>
	<!-- A scene for the engine's own checks: nested paths, two siblings of one name, an element that is no object type, shader requirements, a colour and a motion name in mixed case. -->
	<resource name="menu" type="scene_resource">
		<button name="play" model="quad" local="1 0 0 0 1 0 0 0 1 512 384 0" sort="2" motion="Walk_Cycle">
			<add_motion name="appear" first="0" last="1" length="0.5" loop="0" target="self" />
			<add_motion name="working" first="1" last="2" length="1" loop="1" />
			<animation name="press" speed="0.25" />
			<animation name="idle" />
			<text name="label" model="box" color="0.5 1 0 0" font_id="0" />
		</button>
		<geometry name="twin" model="quad" visible="0" />
		<geometry name="twin" model="box" enable="false" />
		<sparkle name="odd" model="quad" />
		<posteffect name="glow" shader_req="must_be" />
		<geometry name="flat" model="quad" shader_req="must_not_be" />
	</resource>
</scenes>
