/*
 * Draw forwards to the static cDepthSurface::ClearDepth and uses no node state.
 */
#include "engine/source/directx/node/clear_z_node.h"

#include "engine/source/directx/device/depth_surface.h"

cClearZNode::~cClearZNode() = default;

void cClearZNode::Draw()
{
    cDepthSurface::ClearDepth();
}
