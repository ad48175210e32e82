# Fails unless the page shows the example exactly as it is built.
file(READ ${SOURCE} source)
file(READ ${DOC} doc)
string(FIND "${doc}" "${source}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${DOC} does not show ${SOURCE} as it stands; paste it again")
endif()
