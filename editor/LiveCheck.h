#pragma once

#include "Kelmar.h"
#include "LevelReport.h"
#include "PieceTable.h"

#include <string>
#include <vector>

// The level checker's judgement of one room as the editor holds it, after each edit: the room is
// written by the room writer and read back with the checker's strict reading (schema, boxes,
// bounds, doors and references, as kelmar-check reads files; the level's other rooms are read
// from their files), then the reachability pass and the building pieces' pass run on the room in
// memory. A room the writer refuses (a number that is not finite) gives the writer's problem.
// Problems print as kelmar-check prints them ("data/Kelmar/room3.json:
// room.doors[1].playerPosition: ..."), the strict reading's first where two name one member.
//
// The camera's clearance (a wall at least 12 units from a way that turns beside it) is not judged:
// it depends on the way the diver swims past, and the content tests swim the rooms to judge it.
//
// The schemas are read from data/schema, the folder the game runs in; game.levelPath names the
// level, and room must be one of game's rooms.
std::vector<LevelProblem> checkRoomLive(const Kelmar& game, const Kelmar::Room& room,
                                        const PieceTable& pieces);

// The record a problem's member names, for the editor to select it: the room file's array and the
// index in it. "room.doors[1].playerPosition" gives "doors" and 1, "room.staticObjects[12]"
// "staticObjects" and 12, "room.staticCollisionsSet[3].attributes.AABB" "staticCollisionsSet" and
// 3 (the listed boxes only; the loader's own follow them in the room). The "room." in front may be
// left out. False for a member of no record ("room.left", "(file)").
bool memberTarget(const std::string& member, std::string& kind, int& index);
