/*
 * Takes the camera's axes from the columns of a view matrix and sums them into unscaled corner
 * directions, ordered to match the texture coordinate tables.
 */
#include "engine/source/math/billboard.h"

BillboardFrame ComputeBillboardAxes(const Matrix4& view)
{
    BillboardFrame frame;
    frame.right = Vector3(view._11, view._21, view._31);
    frame.up = Vector3(view._12, view._22, view._32);
    frame.forward = Vector3(view._13, view._23, view._33);
    frame.origin = Vector3(view._14, view._24, view._34);
    frame.corners[0] = -frame.right - frame.up;
    frame.corners[1] = frame.up - frame.right;
    frame.corners[2] = frame.up + frame.right;
    frame.corners[3] = frame.right - frame.up;
    return frame;
}
