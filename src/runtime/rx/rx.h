#pragma once
// Everything of the reactive layer in one include.

#include "runtime/rx/disposable.h"
#include "runtime/rx/lifetime.h"
#include "runtime/rx/observable.h"
#include "runtime/rx/observer.h"
#include "runtime/rx/reactive_collection.h"
#include "runtime/rx/reactive_command.h"
#include "runtime/rx/reactive_dictionary.h"
#include "runtime/rx/reactive_property.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"
