/*
 * Each new Object takes the name Object and the counter's next id.
 */
#include "talmoor/Object.h"

int32_t Object::g_id = 0;

Object::Object() : name("Object"), id(g_id) { ++g_id; }
