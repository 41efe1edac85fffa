# A fresh copy of the game's data and the splash pictures beside it, for a
# run of the program that writes its storage and log there.
file(REMOVE_RECURSE ${DESTINATION})
file(COPY ${SOURCE}/data ${SOURCE}/screenbranding DESTINATION ${DESTINATION})
