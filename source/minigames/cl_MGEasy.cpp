/*
 * Keeps the mode running by returning true until IsLeft() holds.
 */
#include "minigames/cl_MGEasy.h"

bool cl_MGEasy::Update(float)
{
    return !IsLeft();
}
