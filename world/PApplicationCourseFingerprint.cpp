// The course's fingerprint, taken at the end of the world's build: every crate's and malus
// box's starting place, then every marker's place on its ring and whether it starts open.
#include "app/PApplication.h"
#include "ghost/CourseFingerprint.h"
#include "ship/MalusKinds.h"
#include "common/SceneNames.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

void PApplication::fingerprintCourse()
{
    CourseFingerprint course;
    for (int i = 0; i < CRATE_COUNT; ++i) course.addPlace(sceneMgr->getSceneNode(scene::crateNode(i))->getPosition());
    for (const ship::MalusKind& kind : ship::MALUS_KINDS) {
        for (int i = 0; i < MALUS_BOXES_PER_KIND; ++i) {
            course.addPlace(sceneMgr->getSceneNode(scene::malusNode(kind.nameWord, i))->getPosition());
        }
    }
    for (int i = 0; i < MARKER_COUNT; ++i) {
        course.addPlace(sceneMgr->getSceneNode(scene::markerNode(i))->getPosition());
        course.addOpen(markerFlags[i]);
    }
    courseFingerprint = course.value();
}
