<scenes>
	<!-- The build buttons' information popup and the cost popups of buying, selling, demolishing, upgrading and repairing; the buildings fill them in. The menu's sell, remove and upgrade popups stay where their scenes put them, above page 6's buttons, each on its back with the sign of what it does to the stock ("+" given back, "-" paid); the buy and repair popups are placed beside a building's sign and are centred (the buy popup above the sign's "Buy"). -->
	<resource name="button_popup" type="scene_resource">
		<geometry name="back" model="popup_back_120x72" local="1 0 0 0 1 0 0 0 1 0 0 120">
			<text name="name" model="text_box_160x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 0 17 -1" />
			<text name="m" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 -16 -17 -1" />
			<text name="w" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 44 -17 -1" />
			<geometry name="m_icon" model="icon_materials" local="1 0 0 0 1 0 0 0 1 -44 -17 -1" />
			<geometry name="w_icon" model="icon_workers" local="1 0 0 0 1 0 0 0 1 16 -17 -1" />
			<geometry name="no_material" model="icon_alert" local="1 0 0 0 1 0 0 0 1 -44 -17 -2" visible="false" />
			<geometry name="no_worker" model="icon_alert" local="1 0 0 0 1 0 0 0 1 16 -17 -2" visible="false" />
		</geometry>
	</resource>
	<resource name="buy_popup" type="scene_resource">
		<object name="hotel_button_popup" local="1 0 0 0 1 0 0 0 1 0 19 0">
			<geometry name="back" model="popup_back_112x32" local="1 0 0 0 1 0 0 0 1 0 0 1" />
			<text name="cost" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 16 0 -1">
				<geometry name="icon" model="icon_money" local="1 0 0 0 1 0 0 0 1 -36 0 -0.5" />
			</text>
			<geometry name="bbox" model="text_box_80x32" local="1 0 0 0 1 0 0 0 1 0 0 0" />
		</object>
	</resource>
	<resource name="demolish_popup" type="scene_resource">
		<object name="hotel_button_popup" local="1 0 0 0 1 0 0 0 1 188 128 0">
			<geometry name="back" model="popup_back_112x32" local="1 0 0 0 1 0 0 0 1 0 0 1" />
			<text name="sign" model="text_box_48x32" font_id="0" alignment="cc" text="+" local="1 0 0 0 1 0 0 0 1 -42 0 -1" />
			<text name="cost" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 16 0 -1">
				<geometry name="icon" model="icon_materials" local="1 0 0 0 1 0 0 0 1 -36 0 -0.5" />
			</text>
		</object>
	</resource>
	<resource name="sell_popup" type="scene_resource">
		<object name="hotel_button_popup" local="1 0 0 0 1 0 0 0 1 84 128 0">
			<geometry name="back" model="popup_back_112x32" local="1 0 0 0 1 0 0 0 1 0 0 1" />
			<text name="sign" model="text_box_48x32" font_id="0" alignment="cc" text="+" local="1 0 0 0 1 0 0 0 1 -42 0 -1" />
			<text name="cost" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 16 0 -1">
				<geometry name="icon" model="icon_money" local="1 0 0 0 1 0 0 0 1 -36 0 -0.5" />
			</text>
		</object>
	</resource>
	<resource name="upgrade" type="scene_resource">
		<object name="hotel_button_popup" local="1 0 0 0 1 0 0 0 1 292 128 0">
			<geometry name="back" model="popup_back_216x32" local="1 0 0 0 1 0 0 0 1 0 0 1" />
			<text name="sign" model="text_box_48x32" font_id="0" alignment="cc" text="-" local="1 0 0 0 1 0 0 0 1 -92 0 -1" />
			<text name="m" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 -22 0 -1">
				<geometry name="m_icon" model="icon_materials" local="1 0 0 0 1 0 0 0 1 -30 0 -0.5" />
			</text>
			<text name="w" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 64 0 -1">
				<geometry name="w_icon" model="icon_workers" local="1 0 0 0 1 0 0 0 1 -30 0 -0.5" />
			</text>
			<geometry name="no_material" model="icon_alert" local="1 0 0 0 1 0 0 0 1 -76 0 -1" visible="false" />
			<geometry name="no_worker" model="icon_alert" local="1 0 0 0 1 0 0 0 1 10 0 -1" visible="false" />
		</object>
	</resource>
	<resource name="repair_popup" type="scene_resource">
		<object name="hotel_button_popup" local="1 0 0 0 1 0 0 0 1 0 0 0">
			<text name="w" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 -26 0 -1">
				<geometry name="w_icon" model="icon_workers" local="1 0 0 0 1 0 0 0 1 -30 0 -0.5" />
			</text>
			<text name="m" model="text_box_48x32" font_id="0" alignment="cc" text="" local="1 0 0 0 1 0 0 0 1 44 0 -1">
				<geometry name="m_icon" model="icon_materials" local="1 0 0 0 1 0 0 0 1 -30 0 -0.5" />
			</text>
			<geometry name="bbox" model="text_box_160x32" local="1 0 0 0 1 0 0 0 1 0 0 0" />
		</object>
	</resource>
</scenes>
